/*
 * Runs the revive offer down and turns its outcome into one call on the GameManager. Update spends
 * TimeToLoss and refuses through NoButton at zero, while YesButton leads to RevivePlayer. All
 * three share the lost flag, so once one answer is taken the countdown stops and later presses do
 * nothing.
 */
#include "run/RevivePanelScript.h"

#include "platform/anim/Animator.h"
#include "platform/core/Format.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "services/AdManager.h"

namespace droplet {

void RevivePanelScript::Start() { revivePanelAnimator = gameObject().GetComponent<Animator>(); }

void RevivePanelScript::Update() {
    if (lost) return;
    if (TimeToLoss <= 0.0f) {
        NoButton();
        return;
    }
    // Scaled to 0..1: 4 seconds left gives 0.4.
    if (Slider* bar = TimerSlider.Get()) bar->SetValue(TimeToLoss / FULL_SECONDS);
    TimeToLoss -= world().time.deltaTime();
    if (Text* label = timerText.Get()) label->text = Format::Whole(TimeToLoss);
}

void RevivePanelScript::NoButton() {
    if (lost) return;
    lost = true;
    if (Animator* a = revivePanelAnimator.Get()) a->SetBool("enable", false);
    // Must come before OnDeath, which ignores a death reported while the level is paused.
    GameManager::PauseGameBool = false;
    if (GameManager* gm = GameManager::Instance.Get()) gm->OnDeath();
}

void RevivePanelScript::YesButton() {
    if (lost) return;
    lost = true;
    if (Animator* a = revivePanelAnimator.Get()) a->SetBool("enable", false);
    gameObject().SetActive(false);
    if (AdManager* ads = AdManager::instance.Get()) ads->ShowRewardAD();
    // Unlike NoButton, this path leaves PauseGameBool untouched before handing over.
    if (GameManager* gm = GameManager::Instance.Get()) gm->RevivePlayer();
}

void RevivePanelScript::Bind(Reflect<RevivePanelScript>& type) {
    DROPLET_FIELD(TimerSlider);
    DROPLET_FIELD(timerText);
    DROPLET_FIELD(TimeToLoss);
    DROPLET_STATE(revivePanelAnimator);
    DROPLET_STATE(lost);
    DROPLET_OP(YesButton);
    DROPLET_OP(NoButton);
}

}  // namespace droplet
