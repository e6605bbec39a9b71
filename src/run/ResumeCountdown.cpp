/*
 * Shows and hides one number label for a count that is kept elsewhere. Awake resolves the label
 * and its Animator, then hides the number; each Show writes a value and brings the label back
 * until Hide is called.
 */
#include "run/ResumeCountdown.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"

namespace droplet {

void ResumeCountdown::Awake() {
    if (!numberText) numberText = gameObject().GetComponentInChildren<Text>(true);
    // Needs the label from the line above; a pop already set is kept.
    if (Text* label = numberText.Get(); label && !pop) pop = label->gameObject().GetComponent<Animator>();
    Hide();
}

void ResumeCountdown::Show(int number) {
    Text* label = numberText.Get();
    if (!label) return;
    label->text = std::to_string(number);
    // Activated before the trigger, since the default pop Animator sits on this same object.
    label->gameObject().SetActive(true);
    if (Animator* a = pop.Get()) a->SetTrigger("Pop");
}

void ResumeCountdown::Hide() {
    if (Text* label = numberText.Get()) label->gameObject().SetActive(false);
}

void ResumeCountdown::Bind(Reflect<ResumeCountdown>& type) {
    DROPLET_FIELD(seconds);
    DROPLET_FIELD(numberText);
    DROPLET_FIELD(pop);
    DROPLET_OP(Hide);
}

}  // namespace droplet
