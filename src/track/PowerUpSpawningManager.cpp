/*
 * Places power-ups and holes ahead of the player on a repeating clock. Start checks the settings
 * and hands the interval to a coroutine, which adds up unpaused frame time and calls SpawnPowerUp
 * each time the interval is full. The interval is passed by value, so a later change of
 * timeToSpawn does not reach a running clock.
 */
#include "track/PowerUpSpawningManager.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "run/GameManager.h"

namespace droplet {

void PowerUpSpawningManager::Start() {
    const std::vector<std::string> problems = Problems();
    if (!problems.empty()) {
        std::string text;
        for (const std::string& p : problems) text += (text.empty() ? "" : "; ") + p;
        Log::Write("PowerUpSpawningManager on '" + gameObject().name + "': " + text + "; nothing will be spawned");
        return;
    }
    StartCoroutine("SpawnClock", SpawnClock(timeToSpawn));
}

Routine PowerUpSpawningManager::SpawnClock(float duration) {
    // A duration of 0 or less would skip the inner wait and loop here without ever yielding a
    // frame; Start's check of timeToSpawn rules that out. The count restarts from 0, so overshoot
    // is dropped: a spawn at 15.2 of 15 seconds does not shorten the next wait.
    while (true) {
        float elapsed = 0.0f;
        while (elapsed < duration) {
            if (!GameManager::PauseGameBool) elapsed += world().time.deltaTime();
            co_await NextFrame{};
        }
        SpawnPowerUp();
    }
}

void PowerUpSpawningManager::SpawnPowerUp() {
    const GameObject* player = playerTransform.Get();
    // Checked again on each spawn, since the player may be gone by now; leaving here uses up no
    // random draw.
    if (!player || powerUpPrefaps.empty()) return;
    World& w = world();
    // The lane is drawn before the template; swapping the two draws would change what a given seed
    // produces.
    const float x = laneXpositions[w.random.Range(0, 3)];
    const float z = player->transform().position().z + zNextPosition;
    Log::Write(Format::Vector(Vec3(x, PICKUP_HEIGHT, z)));

    GameObject* chosen = powerUpPrefaps[static_cast<size_t>(w.random.Range(0, static_cast<int>(powerUpPrefaps.size())))].Get();
    if (!chosen) return;
    if (chosen->CompareTag("hole"))
        w.Instantiate(*chosen, Vec3(x, HOLE_HEIGHT, z), Transform::QuatFromEuler(Vec3(HOLE_TILT, 0.0f, 0.0f)));
    else
        w.Instantiate(*chosen, Vec3(x, PICKUP_HEIGHT, z), Quat(1, 0, 0, 0));
}

std::vector<std::string> PowerUpSpawningManager::Problems() const {
    std::vector<std::string> problems;
    if (powerUpPrefaps.empty()) problems.push_back("powerUpPrefaps is empty");
    for (size_t i = 0; i < powerUpPrefaps.size(); ++i)
        if (!powerUpPrefaps[i]) problems.push_back("powerUpPrefaps " + std::to_string(i) + " is not set");
    if (!playerTransform) problems.push_back("no playerTransform");
    if (timeToSpawn <= 0.0f)
        problems.push_back("timeToSpawn is " + Format::Plain(timeToSpawn) + "; it must be above 0");
    return problems;
}

void PowerUpSpawningManager::Bind(Reflect<PowerUpSpawningManager>& type) {
    DROPLET_FIELD(powerUpPrefaps);
    DROPLET_FIELD(playerTransform);
    DROPLET_FIELD(timeToSpawn);
    DROPLET_FIELD(zNextPosition);
    DROPLET_OP(SpawnPowerUp);
}

}  // namespace droplet
