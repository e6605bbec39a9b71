/*
 * Fills the reflection table for four track components. Each chain starts with the type's name and
 * pairs further names with member pointers, so the table can reach members by text.
 */
#include "track/TrackTypes.h"

#include "platform/scene/Reflect.h"
#include "track/EnvironmentSpawner.h"
#include "track/SceneGroundManager.h"
#include "track/WaterBallCollision.h"
#include "track/WaterBallSpawner.h"

namespace droplet {

void RegisterTrackTypes() {
    // Set before the first entry is made, so a repeated call returns without adding the types
    // again.
    static bool done = false;
    if (done) return;
    done = true;
    // The strings are separate from the members: renaming a C++ member leaves its registered name
    // as it was. ReuseChunck is entered as an operation, not as a field.
    Reflect<SceneGroundManager>("SceneGroundManager")
        .Field("distanceToChange", &SceneGroundManager::distanceToChange)
        .Field("totalLength", &SceneGroundManager::totalLength)
        .Field("isScrolling", &SceneGroundManager::isScrolling)
        .Field("groundChuncksContainer", &SceneGroundManager::groundChuncksContainer)
        .Field("firstLevesl", &SceneGroundManager::firstLevesl)
        .Op("ReuseChunck", &SceneGroundManager::ReuseChunck);
    Reflect<EnvironmentSpawner>("EnvironmentSpawner")
        .Field("totalLength", &EnvironmentSpawner::totalLength)
        .Field("IsScrolling", &EnvironmentSpawner::IsScrolling);
    Reflect<WaterBallSpawner>("WaterBallSpawner")
        .Field("maxBalls", &WaterBallSpawner::maxBalls)
        .Field("chanceToSpawn", &WaterBallSpawner::chanceToSpawn)
        .Field("forSpawnAll", &WaterBallSpawner::forSpawnAll);
    Reflect<WaterBallCollision>("WaterBallCollision").Field("hitParticles", &WaterBallCollision::hitParticles);
}

}  // namespace droplet
