#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace droplet {

class Text;

// Counts a score up on a win panel's label, as the GameManager does on its
// own win label. Nothing in the game calls it: it is there for the win
// panel's scene data to bind to.
class WinPanelScript : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<WinPanelScript>& type);

    Ref<Text> scoreText;

    // "0", then after one second the score counted up over 100 frames
    // (the sound "progress" meanwhile). Routine "EndGameResults".
    void ShowScoreResults(float score);
    Routine EndGameResults(float score);
};

}  // namespace droplet
