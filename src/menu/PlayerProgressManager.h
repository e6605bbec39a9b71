#pragma once
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

// The game's progress in the preferences store, and the two audio switches
// for as long as the process runs. It lives on the persistent services
// object (assets/prefabs/services.json, made by the app before the first
// scene) and survives every scene load; a second one, in a scene loaded
// later, destroys its own object and the first keeps its switches.
//
// Records (32-bit integers): "Level" + level number in plain decimal
// ("Level0", "Level-1"): 0 no win, 1 won, more a star count; "Score": the
// accumulated score. Reads of an absent key give 0. Every operation reads or
// writes the store directly; only UpdateScore and a raise by
// SaveLevelStateStars flush it, the rest reach storage when the app next
// saves (within a few seconds, and at exit).
class PlayerProgressManager : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<PlayerProgressManager>& type);

    // The registered instance; empty once its object is gone.
    static inline Ref<PlayerProgressManager> instance;

private:
    std::string scoreV = "Score";  // the score record's key
    std::string level = "Level";   // the prefix of every level key

public:
    // The player switched the music off / all sound off. Memory only: false
    // at every launch (unless a designer sets them), kept across scenes.
    bool musicDisabled = false;
    bool soundDiasabled = false;

    // Registers as instance, or destroys its own object when another one is
    // registered; then survives scene loads.
    void Awake() override;

    // Adds value to the score record (absent reads 0, no clamping) and
    // flushes the store.
    void UpdateScore(int value);
    int GetScoreCollected() const;
    // The record of level levelNumber, 0 when absent.
    int GetLevelsState(int levelNumber) const;
    // Writes 1 for the level, whatever it held, and logs the record read
    // back (one line: the number). No flush.
    void SaveLevelWin(int levelNumber);
    // Writes stars for the level and flushes, only when that raises its
    // record; otherwise writes nothing.
    void SaveLevelStateStars(int levelNumber, int stars);

private:
    std::string LevelKey(int levelNumber) const;
};

}  // namespace droplet
