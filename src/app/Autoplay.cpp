#include "app/Autoplay.h"

#include <algorithm>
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

    // What each lane holds ahead: the nearest hazard and the balls.
    constexpr float NONE = 1e9f;
    std::array<float, 3> hazard{NONE, NONE, NONE};
    std::array<float, 3> balls{0, 0, 0};
    auto ahead = [&](const GameObject& o, float& lane) {
        Vec3 p = o.transform().position();
        lane = static_cast<float>(LaneOf(p.x));
        return p.z - z;
    };
    for (const char* tag : {"obstacle", "Fire"})
        for (GameObject* o : world.FindGameObjectsWithTag(tag)) {
            float lane, d = ahead(*o, lane);
            if (o->activeInHierarchy() && d > -1.0f && d < LOOK_AHEAD)
                hazard[static_cast<size_t>(lane)] = std::min(hazard[static_cast<size_t>(lane)], d);
        }
    for (WaterBallCollision* ball : world.FindObjectsOfType<WaterBallCollision>()) {
        float lane, d = ahead(ball->gameObject(), lane);
        if (ball->gameObject().activeInHierarchy() && d > 0.0f && d < LOOK_AHEAD) balls[static_cast<size_t>(lane)] += 1;
    }

    // A lane is safe when its nearest hazard is further than the player
    // runs in about a second; among the lanes next door (or this one) take
    // the safest, then the one with more balls. Passing into a lane needs
    // a little room in it.
    const int lane = motor->desiredLane;
    const float danger = motor->speed * 0.9f + 1.5f;
    auto value = [&](int l) {
        auto i = static_cast<size_t>(l);
        float v = hazard[i] > danger ? 1000.0f : hazard[i] * 10.0f;
        return v + balls[i] - (l == lane ? 0.0f : 0.5f);
    };
    int best = lane;
    for (int l = lane - 1; l <= lane + 1; l += 2)
        if (l >= 0 && l <= 2 && hazard[static_cast<size_t>(l)] > 1.5f && value(l) > value(best)) best = l;

    if (best == lane) {
        // Boxed in: jump the hazard when it is just ahead.
        const float d = hazard[static_cast<size_t>(lane)];
        const float jumpAt = motor->speed * 0.3f + 0.8f;
        if (d < jumpAt + 0.8f && d > jumpAt - 0.4f && motor->IsGrounded()) Press(KeyCode::UpArrow);
        return;
    }
    Press(best > lane ? KeyCode::RightArrow : KeyCode::LeftArrow);
}

void Autoplay::Press(KeyCode key) {
    held = key;
    heldFrames = 0;
    cooldown = 6;
    input.Key(key, true);
}

}  // namespace droplet
