/*
 * Keeps the score and the state of each level in the player preferences, reading them again on
 * every call instead of caching them. The audio switches are plain fields of the object, which
 * survives scene changes as a single instance.
 */
#include "menu/PlayerProgressManager.h"

#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void PlayerProgressManager::Awake() {
    // The first object becomes the instance; a later one, such as from a reloaded scene, destroys
    // itself, so the first one's switches stay in force.
    if (!instance)
        instance = this;
    else
        world().Destroy(&gameObject());
    // For a second one this changes nothing: its destruction goes ahead.
    world().DontDestroyOnLoad(&gameObject());
}

// Each level has its own key, the prefix followed by the number; a level never saved reads as 0.
std::string PlayerProgressManager::LevelKey(int levelNumber) const { return level + std::to_string(levelNumber); }

void PlayerProgressManager::UpdateScore(int value) {
    // Wraps like the 32-bit sum it is rather than overflowing.
    const auto sum = static_cast<unsigned>(PlayerPrefs::GetInt(scoreV, 0)) + static_cast<unsigned>(value);
    PlayerPrefs::SetInt(scoreV, static_cast<int>(sum));
    PlayerPrefs::Save();
}

int PlayerProgressManager::GetScoreCollected() const { return PlayerPrefs::GetInt(scoreV, 0); }

int PlayerProgressManager::GetLevelsState(int levelNumber) const { return PlayerPrefs::GetInt(LevelKey(levelNumber), 0); }

void PlayerProgressManager::SaveLevelWin(int levelNumber) {
    PlayerPrefs::SetInt(LevelKey(levelNumber), 1);
    Log::Write(std::to_string(GetLevelsState(levelNumber)));
}

void PlayerProgressManager::SaveLevelStateStars(int levelNumber, int stars) {
    // Stars only go up: after 2 stars, a result of 1 or 2 is ignored and 3 is stored.
    if (GetLevelsState(levelNumber) >= stars) return;
    PlayerPrefs::SetInt(LevelKey(levelNumber), stars);
    PlayerPrefs::Save();
}

void PlayerProgressManager::Bind(Reflect<PlayerProgressManager>& type) {
    DROPLET_STATIC(instance);
    DROPLET_STATE(scoreV);
    DROPLET_STATE(level);
    DROPLET_FIELD(musicDisabled);
    DROPLET_FIELD(soundDiasabled);
    DROPLET_OP(UpdateScore);
    DROPLET_OP(SaveLevelWin);
}

}  // namespace droplet
