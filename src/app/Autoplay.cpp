#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "track/HoleScript.h"
#include "track/LeftAndRight.h"
#include "track/LeftAndRightFireBall.h"
#include "track/WaterBallCollision.h"

namespace droplet {

namespace {

constexpr float NONE = 1e9f;
// The layer of the track's surfaces (roads, raised lanes, ramps).
constexpr int GROUND_LAYER = 11;
// How high above its feet the player steps up without jumping (its
// controller's stepOffset).
constexpr float STEP_UP = 0.3f;
// Where the surface under a lane is read: from this high down, this far.
constexpr float SURFACE_RAY_TOP = 20.0f;
constexpr float SURFACE_RAY_LENGTH = 40.0f;
// How far ahead (in z) a lane's surface is read before changing into it.
constexpr float SURFACE_LOOK = 1.5f;
// A hazard whose top is this close above the surface underfoot is the face
// of the raised lane the player runs on.
constexpr float SURFACE_SLACK = 0.1f;

// The lane (0..2) an x position is in.
int LaneOf(float x) {
    int lane = static_cast<int>(std::lround(x / PlayerMotor::LANE_DISTANCE)) + 1;
    return lane < 0 ? 0 : (lane > 2 ? 2 : lane);
}

// A hazard that crosses the lanes: it may be in any of them on arrival.
bool SideToSide(const GameObject& o) {
    return o.GetComponentInParent<LeftAndRight>() || o.GetComponentInParent<LeftAndRightFireBall>();
}

// Height of the track's surface at (x, z); very low where there is none.
float SurfaceAt(World& world, float x, float z) {
    auto hit = Physics::Raycast(world, Vec3(x, SURFACE_RAY_TOP, z), Vec3(0.0f, -1.0f, 0.0f), SURFACE_RAY_LENGTH,
                                1u << GROUND_LAYER);
    return hit ? hit->point.y : -NONE;
}

// Whether the player can run into lane l from where it is without a jump:
// the lane's surface next to it is not higher than it steps up.
bool CanStepInto(World& world, const GameObject& player, int lane) {
    const Vec3 p = player.transform().position();
    const float x = static_cast<float>(lane - 1) * PlayerMotor::LANE_DISTANCE;
    for (float dz : {0.0f, SURFACE_LOOK})
        if (SurfaceAt(world, x, p.z + dz) > p.y + STEP_UP) return false;
    return true;
}

// The top of an object's collider, or its position where it has none.
float TopOf(const GameObject& o) {
    const Collider* c = o.GetComponent<Collider>();
    return c ? c->bounds().max.y : o.transform().position().y;
}

// What lies ahead of the player within LOOK_AHEAD, per lane: the nearest
// hazard (distance in z) and the water balls. A hazard whose top is no
// higher than the surface underfoot (the face of a raised lane the player
// already runs on) is none.
struct Ahead {
    std::array<float, 3> hazard{NONE, NONE, NONE};
    std::array<float, 3> balls{0, 0, 0};
};

Ahead Look(World& world, const GameObject& player) {
    Ahead a;
    const Vec3 at = player.transform().position();
    const float z = at.z;
    // The surface the player runs on (the road, or a raised lane); not where
    // its body is, which a jump lifts over walls it must still steer round.
    const float underfoot = SurfaceAt(world, at.x, at.z);
    auto note = [&](const GameObject& o, bool everyLane) {
        const Vec3 p = o.transform().position();
        const float d = p.z - z;
        if (!o.activeInHierarchy() || d <= -1.0f || d >= Autoplay::LOOK_AHEAD) return;
        if (!o.GetComponent<HoleScript>() && TopOf(o) <= underfoot + SURFACE_SLACK) return;
        // Something the player's layer passes through (a shield) is no danger.
        if (Physics::GetIgnoreLayerCollision(player.layer(), o.layer())) return;
        for (int lane = 0; lane < 3; ++lane)
            if (everyLane || lane == LaneOf(p.x)) a.hazard[lane] = std::min(a.hazard[lane], d);
    };
    const GameManager* gm = GameManager::Instance.Get();
    const bool smashing = gm && gm->hasSuperPower;
    if (!smashing)
        for (const char* tag : {"obstacle", "Fire"})
            for (GameObject* o : world.FindGameObjectsWithTag(tag)) note(*o, SideToSide(*o));
    for (HoleScript* hole : world.FindObjectsOfType<HoleScript>()) note(hole->gameObject(), false);
    for (WaterBallCollision* ball : world.FindObjectsOfType<WaterBallCollision>()) {
        const Vec3 p = ball->transform().position();
        const float d = p.z - z;
        if (ball->gameObject().activeInHierarchy() && d > 0.0f && d < Autoplay::LOOK_AHEAD) a.balls[LaneOf(p.x)] += 1;
    }
    return a;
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
    GameObject* player = world.FindWithTag("Player");
    PlayerMotor* motor = player ? player->GetComponent<PlayerMotor>() : nullptr;
    if (!motor || !motor->isRunning) return;
    const Ahead ahead = Look(world, *player);
    const int lane = motor->desiredLane;

    // A lane is safe when its nearest hazard is further than the player
    // runs in about a second; among the lanes next door (or this one) take
    // the safest, then the one with more balls. Passing into a lane needs
    // a little room in it, and a surface no higher than a step (a raised
    // lane next door is reached by jumping onto its front in its own lane).
    const float danger = motor->speed * 0.9f + 1.5f;
    auto value = [&](int l) {
        auto i = static_cast<size_t>(l);
        float v = ahead.hazard[i] > danger ? 1000.0f : ahead.hazard[i] * 10.0f;
        return v + ahead.balls[i] - (l == lane ? 0.0f : 0.5f);
    };
    int best = lane;
    for (int l = lane - 1; l <= lane + 1; l += 2)
        if (l >= 0 && l <= 2 && ahead.hazard[static_cast<size_t>(l)] > 1.5f && value(l) > value(best) &&
            CanStepInto(world, *player, l))
            best = l;
    if (cooldown > 0) --cooldown;
    if (best != lane && cooldown == 0) {
        Press(best > lane ? KeyCode::RightArrow : KeyCode::LeftArrow);
        return;
    }

    // Boxed in (a side-to-side hazard counts in every lane): jump. A jump
    // that starts JUMP_LEAD seconds of running ahead of a wall, a fire ball
    // or a hole is above it all the way past.
    const float d = ahead.hazard[static_cast<size_t>(lane)];
    const float jumpAt = motor->speed * JUMP_LEAD;
    if (d <= jumpAt && d > jumpAt - 1.0f && motor->IsGrounded()) Press(KeyCode::UpArrow);
}

void Autoplay::Press(KeyCode key) {
    held = key;
    heldFrames = 0;
    cooldown = 6;
    input.Key(key, true);
}

}  // namespace droplet
