// placeholder: replaced by the services branch
#include "menu/PlayerProgressManager.h"

#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void PlayerProgressManager::Awake() {
    if (!instance)
        instance = this;
    else
        world().Destroy(&gameObject());
    world().DontDestroyOnLoad(&gameObject());
}

void PlayerProgressManager::UpdateScore(int value) {
    PlayerPrefs::SetInt(scoreV, PlayerPrefs::GetInt(scoreV, 0) + value);
    PlayerPrefs::Save();
}

int PlayerProgressManager::GetScoreCollected() { return PlayerPrefs::GetInt(scoreV, 0); }

int PlayerProgressManager::GetLevelsState(int levelNumber) {
    return PlayerPrefs::GetInt(level + std::to_string(levelNumber), 0);
}

void PlayerProgressManager::SaveLevelWin(int levelNumber) {
    PlayerPrefs::SetInt(level + std::to_string(levelNumber), 1);
    Log::Write(std::to_string(GetLevelsState(levelNumber)));
}

void PlayerProgressManager::SaveLevelStateStars(int levelNumber, int stars) {
    if (GetLevelsState(levelNumber) >= stars) return;
    PlayerPrefs::SetInt(level + std::to_string(levelNumber), stars);
    PlayerPrefs::Save();
}

void PlayerProgressManager::Bind(Reflect<PlayerProgressManager>& type) {
    DROPLET_STATIC(instance);
    DROPLET_FIELD(musicDisabled);
    DROPLET_FIELD(soundDiasabled);
    DROPLET_OP(UpdateScore);
    DROPLET_OP(SaveLevelWin);
}

}  // namespace droplet
