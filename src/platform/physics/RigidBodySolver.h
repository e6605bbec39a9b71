#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/ColliderSet.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/SlotArray.h"

namespace droplet {

// A loose piece as the world keeps it.
struct BodyState {
    uint32_t collider = 0;  // slot of its collider
    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    glm::vec3 position{0.0f};
    glm::quat rotation{};
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    float mass = 1.0f;
    float invMass = 1.0f;
    glm::vec3 invInertia{1.0f};  // body axes
    float restitution = 0.2f;
    float friction = 0.6f;
    float linearDamping = 0.05f;
    float angularDamping = 0.1f;
    uint32_t layer = 0;
    bool awake = true;
    float stillTime = 0.0f;  // seconds spent slow enough to sleep

    PhysicsShape Shape() const;
    // Farthest a point of the shape is from its centre.
    float BoundingRadius() const { return type == ShapeType::Sphere ? radius : glm::length(halfExtents); }
    void Wake() {
        awake = true;
        stillTime = 0.0f;
    }
};

// Steps the loose pieces: gravity, contacts with solid colliders (not with
// each other), restitution, Coulomb friction and sleeping. Contacts are
// found at the start of each substep with a speculative margin, then solved
// with sequential impulses per body.
class RigidBodySolver {
public:
    static constexpr float MAX_SUBSTEP = 0.02f;         // seconds
    static constexpr float SLEEP_LINEAR_SPEED = 0.08f;  // m/s
    static constexpr float SLEEP_ANGULAR_SPEED = 0.1f;  // rad/s
    static constexpr float TIME_TO_SLEEP = 0.5f;        // seconds

    // Advances every awake body by dt (> 0) and moves their colliders.
    void Step(SlotArray<BodyState>& bodies, ColliderSet& colliders, glm::vec3 gravity, float dt);

private:
    struct Contact {
        glm::vec3 point;
        glm::vec3 normal;  // from the collider towards the body
        float separation;  // negative when overlapping
        glm::vec3 arm;     // point - body centre
        glm::vec3 tangent[2];
        float normalMass;
        float tangentMass[2];
        float target;  // wanted normal speed
        float normalImpulse;
        float tangentImpulse[2];
    };

    void GatherContacts(const BodyState& body, const ColliderSet& colliders, float margin);
    void AddContact(glm::vec3 point, glm::vec3 normal, float separation, float margin);
    void Solve(BodyState& body, float h);

    std::vector<Contact> contacts;
};

}  // namespace droplet
