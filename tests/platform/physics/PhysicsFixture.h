#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace droplet::test {

// A physics world with helpers for building a track and running a capsule
// over it the way the game does (horizontal speed plus gravity, frame time
// DT). The log is captured; the global layer table is reset around each test.
class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;
    static constexpr float GRAVITY = 9.81f;
    static constexpr float RADIUS = 0.5f;
    static constexpr float SKIN = 0.08f;

    PhysicsFixture() { PhysicsWorld::ResetLayerCollisions(); }
    ~PhysicsFixture() override { PhysicsWorld::ResetLayerCollisions(); }

    ColliderId AddBox(glm::vec3 centre, glm::vec3 half, uint32_t layer = 0, bool trigger = false,
                      glm::quat rotation = glm::quat{}) {
        ColliderDef def;
        def.shape = PhysicsShape::Box(centre, half, rotation);
        def.layer = layer;
        def.isTrigger = trigger;
        return world.AddCollider(def);
    }
    ColliderId AddTrigger(glm::vec3 centre, glm::vec3 half, uint32_t layer = 0) {
        return AddBox(centre, half, layer, true);
    }
    // A ground box 20 m wide whose top is y = 0, from z = -10 to z = length - 10.
    ColliderId AddGround(float length = 200.0f) {
        return AddBox({0.0f, -0.5f, length * 0.5f - 10.0f}, {10.0f, 0.5f, length * 0.5f});
    }
    // A wall across the track (x from -10 to 10), `thickness` thick, nearest face at z.
    ColliderId AddWall(float z, float thickness = 0.2f, uint32_t layer = 0) {
        return AddBox({0.0f, 2.0f, z + thickness * 0.5f}, {10.0f, 2.0f, thickness * 0.5f}, layer);
    }

    // A 2 m tall capsule of radius 0.5 whose bottom is at `feet`.
    ControllerId AddRunner(glm::vec3 feet, uint32_t layer = 0, float stepOffset = 0.3f) {
        ControllerDef def;
        def.position = feet;
        def.layer = layer;
        def.stepOffset = stepOffset;
        def.skinWidth = SKIN;
        def.radius = RADIUS;
        return world.AddController(def);
    }

    // One frame of the runner: `velocity` (m/s) horizontally, plus a fall
    // speed that grows under gravity while in the air and sticks to the
    // ground while grounded.
    MoveResult Frame(ControllerId id, glm::vec3 velocity) {
        fallSpeed = world.IsGrounded(id) ? -2.0f : fallSpeed - GRAVITY * DT;
        glm::vec3 d = velocity * DT;
        d.y += fallSpeed * DT;
        return world.Move(id, d, DT);
    }
    void Run(ControllerId id, glm::vec3 velocity, float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / DT)); ++i) Frame(id, velocity);
    }

    static bool HitsCollider(const MoveResult& r, ColliderId id) {
        return std::any_of(r.hits.begin(), r.hits.end(), [&](const ControllerHit& h) { return h.collider == id; });
    }
    static int Count(const std::vector<TriggerEvent>& events, TriggerEventType type, ColliderId trigger) {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const TriggerEvent& e) {
            return e.type == type && e.trigger == trigger;
        }));
    }

    LogCapture log;
    PhysicsWorld world;
    float fallSpeed = 0.0f;
};

}  // namespace droplet::test
