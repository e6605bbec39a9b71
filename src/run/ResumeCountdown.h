#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class Text;
class Animator;

// The 3-2-1 on screen between a resume and the run going on, so the
// player's thumb is ready. It lives in the pause panel's prefab, outside
// the panel's own animation; GameManager finds it, counts the seconds and
// asks it to show each number. Without one in the scene a resume is
// immediate.
class ResumeCountdown : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<ResumeCountdown>& type);

    // Whole seconds the count lasts, one number each (3, 2, 1); 0 or less
    // resumes at once.
    int seconds = 3;
    // The number; its object is active only while counting. Empty: the Text
    // on a child (found at creation).
    Ref<Text> numberText;
    // Plays "Pop" on each new number, if set (empty: the Animator on the
    // number's object).
    Ref<Animator> pop;

    // Hides the number.
    void Awake() override;
    // Shows number (and pops it).
    void Show(int number);
    void Hide();
};

}  // namespace droplet
