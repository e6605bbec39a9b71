#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class Slider;
class Text;
class Animator;

// The revive offer on its panel (the GameManager's revivePanelGO, inactive
// until the offer is made): ten seconds on a bar and a label, a yes button
// that shows the rewarded video and revives at once, and a no button. Left
// alone the offer counts as refused when the time is up. The first answer
// counts; the panel is used once per run.
//
// Scene set-up: on the panel object with an Animator whose bool "enable"
// (true to start with) takes the panel out when cleared; the yes and no
// buttons bound to YesButton and NoButton.
class RevivePanelScript : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<RevivePanelScript>& type);

    // The bar always counts on a scale of this many seconds.
    static constexpr float FULL_SECONDS = 10.0f;

    Ref<Slider> TimerSlider;  // range 0..1
    Ref<Text> timerText;      // whole seconds left
    float TimeToLoss = 10.0f; // seconds left to answer
    // The Animator on the panel's own object (found at Start).
    Ref<Animator> revivePanelAnimator;
    // The offer has been answered (yes, no or expiry).
    bool lost = false;

    void Start() override;
    // Runs the countdown whatever the pause flag says (it is set throughout
    // the offer); refuses the offer once it is up.
    void Update() override;

    // Takes the offer: the panel goes, the rewarded video is asked for and
    // the player is revived at once, whether or not a video shows.
    void YesButton();
    // Refuses it: the panel animates out, the pause flag is cleared and the
    // death is reported again, which now ends the run.
    void NoButton();
};

}  // namespace droplet
