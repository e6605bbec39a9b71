#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class Text;

// The line under the death panel's title: how close the run came to the
// level's target. It sits inside the panel's card, which the panel's
// animation activates after GameManager.OnDeath; on that activation it
// writes For(water balls held, target) to messageText.
class LoseMessage : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<LoseMessage>& type);

    // The label it writes; empty: the Text on its own object (found at creation).
    Ref<Text> messageText;

    void Awake() override;
    // Writes the message for the loaded level's run (nothing without a
    // GameManager).
    void OnEnable() override;

    // "So close! 18 of 20" from three quarters of the target up, "Nice
    // splash! 9 of 20" from two fifths, else "4 of 20. Keep rolling!".
    static std::string For(int collected, int target);
};

}  // namespace droplet
