/*
 * Picks the death panel's line from how much of the target the run reached. Awake settles the
 * label, and each activation then has OnEnable read the current GameManager and pass its count and
 * target to For, which keeps no state.
 */
#include "run/LoseMessage.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"

namespace droplet {

namespace {
// Shares of the target from which the message changes its tone.
constexpr float SO_CLOSE = 0.75f;
constexpr float NICE = 0.4f;
}  // namespace

void LoseMessage::Awake() {
    if (!messageText) messageText = gameObject().GetComponent<Text>();
}

void LoseMessage::OnEnable() {
    const GameManager* gm = GameManager::Instance.Get();
    Text* label = messageText.Get();
    if (!gm || !label) return;
    label->text = For(static_cast<int>(gm->waterBallScore), gm->ballsCollectedToWin);
}

std::string LoseMessage::For(int collected, int target) {
    // Leaves early because std::clamp needs its upper bound at or above 0, and the share divides
    // by target.
    if (target <= 0) return "Roll again!";
    const int held = std::clamp(collected, 0, target);
    const std::string count = std::to_string(held) + " of " + std::to_string(target);
    const float share = static_cast<float>(held) / static_cast<float>(target);
    // Both thresholds are inclusive: 15 of 20 gives 0.75 and lands here, while 14 gives 0.7 and
    // falls to the next tone.
    if (share >= SO_CLOSE) return "So close! " + count;
    if (share >= NICE) return "Nice splash! " + count;
    return count + ". Keep rolling!";
}

void LoseMessage::Bind(Reflect<LoseMessage>& type) { DROPLET_FIELD(messageText); }

}  // namespace droplet
