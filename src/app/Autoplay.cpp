#include "app/Autoplay.h"

#include <array>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "player/PlayerMotor.h"
#include "track/WaterBallCollision.h"

namespace droplet {

namespace {

// The lane (0..2) an x position is in.
int LaneOf(float x) {
    int lane = static_cast<int>(std::lround(x / PlayerMotor::LANE_DISTANCE)) + 1;
    return lane < 0 ? 0 : (lane > 2 ? 2 : lane);
}

}  // namespace

void Autoplay::BeforeFrame(World& world) {
    if (held) {
        if (++heldFrames >= KEY_FRAMES) {
            input.Key(*held, false);
            held.reset();
        }
        return;
    }
    if (cooldown > 0) {
        --cooldown;
        return;
    }
    GameObject* player = world.FindWithTag("Player");
    PlayerMotor* motor = player ? player->GetComponent<PlayerMotor>() : nullptr;
    if (!motor || !motor->isRunning) return;
    const float z = player->transform().position().z;

    // Hazards weigh far more than balls; the nearer, the more they count.
    std::array<float, 3> score{0, 0, 0};
    auto weigh = [&](const GameObject& o, float weight) {
        if (!o.activeInHierarchy()) return;
        Vec3 p = o.transform().position();
        float ahead = p.z - z;
        if (ahead < -0.5f || ahead > LOOK_AHEAD) return;
        score[static_cast<size_t>(LaneOf(p.x))] += weight * (1.0f + (LOOK_AHEAD - ahead) / LOOK_AHEAD);
    };
    for (const char* tag : {"obstacle", "Fire"})
        for (GameObject* o : world.FindGameObjectsWithTag(tag)) weigh(*o, -100.0f);
    for (WaterBallCollision* ball : world.FindObjectsOfType<WaterBallCollision>()) weigh(ball->gameObject(), 1.0f);

    const int lane = motor->desiredLane;
    int best = lane;
    for (int l = 0; l < 3; ++l)
        if (score[static_cast<size_t>(l)] > score[static_cast<size_t>(best)] + 0.01f) best = l;
    if (best == lane) return;
    held = best > lane ? KeyCode::RightArrow : KeyCode::LeftArrow;
    heldFrames = 0;
    cooldown = 6;
    input.Key(*held, true);
}

}  // namespace droplet
