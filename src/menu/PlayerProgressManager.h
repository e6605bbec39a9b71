// placeholder: replaced by the services branch
#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

// The game's progress in the preferences store (per-level records, the
// score) and the music and sound switches, which last until the process
// ends. On an object that survives scene loads; a second copy destroys its
// own object.
class PlayerProgressManager : public Component {
public:
    static void Bind(Reflect<PlayerProgressManager>& type);

    static inline Ref<PlayerProgressManager> instance;

    bool musicDisabled = false;
    bool soundDiasabled = false;

    void Awake() override;

    void UpdateScore(int value);
    int GetScoreCollected();
    // The record of a level: 0 none, 1 won, more a star count.
    int GetLevelsState(int levelNumber);
    void SaveLevelWin(int levelNumber);
    void SaveLevelStateStars(int levelNumber, int stars);

private:
    std::string scoreV = "Score";
    std::string level = "Level";
};

}  // namespace droplet
