#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace droplet {

class GameObject;

// Every timeToSpawn seconds of unpaused play, copies one of its templates
// zNextPosition ahead of the player in a lane drawn at random: a pickup at
// y 1.14 upright, a template tagged "hole" lying flat (90 degrees about x)
// at y -0.3. Both draws use the world's generator. What it places stays
// where it was put. One per level scene that has power-ups.
class PowerUpSpawningManager : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<PowerUpSpawningManager>& type);

    static constexpr float PICKUP_HEIGHT = 1.14f;
    static constexpr float HOLE_HEIGHT = -0.3f;
    static constexpr float HOLE_TILT = 90.0f;  // degrees about x

    // Templates to choose from: pickups and holes. Must not be empty.
    std::vector<Ref<GameObject>> powerUpPrefaps;
    // The player's object; its z is where placement is measured from. Must be set.
    Ref<GameObject> playerTransform;
    // Seconds of unpaused game time between two spawns; must be above 0.
    float timeToSpawn = 15.0f;
    // How far ahead of the player (in z) things are placed.
    float zNextPosition = 60.0f;

    // Starts the spawn clock "SpawnClock" with timeToSpawn as it is now;
    // bad settings (see Problems) are logged and nothing is ever spawned.
    void Start() override;

    // Places one copy (the clock's step; also for tests and the driver).
    void SpawnPowerUp();

    // What makes this spawner unable to work, one message each: an empty
    // template list, no playerTransform, timeToSpawn of 0 or less. Used at
    // Start and by droplet --validate.
    std::vector<std::string> Problems() const;

private:
    // Waits out duration seconds of unpaused play, spawns, and again, for
    // as long as the scene lives.
    Routine SpawnClock(float duration);

    // World x of the three lanes.
    float laneXpositions[3] = {-3.0f, 0.0f, 3.0f};
};

}  // namespace droplet
