/*
 * Runs a score count-up as a coroutine: ShowScoreResults starts it, and EndGameResults then writes
 * one value per frame between starting and stopping a sound.
 */
#include "run/WinPanelScript.h"

#include <string>

#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"
#include "services/AudioManager.h"

namespace droplet {

namespace {
constexpr float COUNT_DELAY = 1.0f;
constexpr int COUNT_STEPS = 100;

void SetScore(const Ref<Text>& label, const std::string& value) {
    if (Text* t = label.Get()) t->text = value;
}
}  // namespace

void WinPanelScript::ShowScoreResults(float score) { StartCoroutine("EndGameResults", EndGameResults(score)); }

Routine WinPanelScript::EndGameResults(float score) {
    SetScore(scoreText, "0");
    co_await WaitForSeconds{COUNT_DELAY};
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play("progress");
    for (int k = 1; k <= COUNT_STEPS; ++k) {
        // Multiplies before dividing and cuts off the fraction: a score of 250 shows 2 at step 1
        // (2.5), 125 at step 50 and the full 250 at step 100.
        SetScore(scoreText, std::to_string(static_cast<int>(score * static_cast<float>(k) / COUNT_STEPS)));
        co_await NextFrame{};
    }
    if (AudioManager* audio = AudioManager::instance.Get()) audio->StopSound("progress");
}

void WinPanelScript::Bind(Reflect<WinPanelScript>& type) {
    DROPLET_FIELD(scoreText);
    DROPLET_OP(ShowScoreResults);
}

}  // namespace droplet
