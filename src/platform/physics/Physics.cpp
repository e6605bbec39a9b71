/*
 * Connects game objects to the PhysicsWorld that does the simulation. Queries and the frame step
 * first sync changed colliders, then work on ids, and map those back to Collider pointers through
 * each collider's user data. The step raises trigger events before moving bodies, so handlers run
 * on the poses from before this frame's body motion. Handlers may destroy objects, so both sides
 * are checked again around each call.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {

// Trigger events count only where something moves: a character or a loose
// piece on one side. Scenery resting in a trigger raises nothing.
bool Moves(const Collider& c) {
    // A controller is itself a Collider, hence the cast, while a Rigidbody is a separate component
    // on the same object.
    return dynamic_cast<const CharacterController*>(&c) || c.gameObject().GetComponent<Rigidbody>() != nullptr;
}

void Tell(Collider& self, Collider& other, TriggerEventType type) {
    // These refs turn null when their object is destroyed, which plain references could not show.
    Ref<Collider> selfRef = &self, otherRef = &other;
    const auto& comps = self.gameObject().components();
    // Indexing and rereading the size each pass keeps the loop valid if a handler adds components.
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!selfRef || !otherRef) return;  // a handler destroyed one side
        Component& c = *comps[i];
        if (!c.isActiveAndEnabled()) continue;
        if (type == TriggerEventType::Enter)
            c.OnTriggerEnter(other);
        else
            c.OnTriggerExit(other);
    }
}

}  // namespace

void Physics::Attach(World& world) {
    // The stage holds the world by reference, so it must not run after the world is gone.
    world.stages.Set(FrameStage::Physics, [&world] { Step(world); });
}

void Physics::SyncColliders(World& world) { Collider::SyncChanged(PhysicsScene::Of(world)); }

void Physics::Step(World& world) {
    SyncColliders(world);
    PhysicsWorld& pw = PhysicsScene::Of(world).world;
    // Copy the events: handlers may move, add or remove colliders.
    std::vector<TriggerEvent> events = pw.StepTriggers();
    World::Lock lock(world);
    for (const TriggerEvent& e : events) {
        // An earlier handler may have removed this collider, so the id is checked before its user
        // data is read.
        Collider* trigger = Collider::FromUserData(pw.IsValid(e.trigger) ? pw.GetUserData(e.trigger) : 0);
        Collider* other = Collider::FromUserData(pw.IsValid(e.other) ? pw.GetUserData(e.other) : 0);
        if (!trigger || !other || (!Moves(*trigger) && !Moves(*other))) continue;
        // Taken before the first call, since its handlers may destroy either side; the other side
        // is told only if both survive.
        Ref<Collider> t = trigger, o = other;
        Tell(*trigger, *other, e.type);
        if (t && o) Tell(*other, *trigger, e.type);
    }
    const auto& bodies = ComponentRegistry<Rigidbody>::Of(world);
    if (!bodies.empty()) {
        // A frame with no elapsed time still steps by a tiny 1e-4 seconds, so the solver gets a
        // positive step.
        pw.StepBodies(world.time.deltaTime() > 0 ? world.time.deltaTime() : 1e-4f);
        bodies.ForEach([](Rigidbody& b) { b.WriteBack(); });
    }
}

std::optional<PhysicsHit> Physics::Raycast(World& world, const Vec3& origin, const Vec3& direction, float maxDistance,
                                           uint32_t layerMask, bool includeTriggers) {
    // Without this the ray would test colliders where they stood at the last sync, not where the
    // game has since moved them.
    SyncColliders(world);
    PhysicsWorld& pw = PhysicsScene::Of(world).world;
    auto hit = pw.Raycast(origin, direction, maxDistance, layerMask, includeTriggers);
    if (!hit) return std::nullopt;
    Collider* c = Collider::FromUserData(pw.GetUserData(hit->collider));
    if (!c) return std::nullopt;
    return PhysicsHit{c, hit->point, hit->normal, hit->distance};
}

std::vector<Collider*> Physics::OverlapSphere(World& world, const Vec3& centre, float radius, uint32_t layerMask,
                                              bool includeTriggers) {
    SyncColliders(world);
    PhysicsWorld& pw = PhysicsScene::Of(world).world;
    std::vector<Collider*> out;
    for (ColliderId id : pw.OverlapSphere(centre, radius, layerMask, includeTriggers))
        if (Collider* c = Collider::FromUserData(pw.GetUserData(id))) out.push_back(c);
    return out;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Tested while still signed, so the log shows -1 and not the huge number the cast would make
    // of it.
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Write("IgnoreLayerCollision: layers run 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    PhysicsWorld::IgnoreLayerCollision(static_cast<uint32_t>(a), static_cast<uint32_t>(b), ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return PhysicsWorld::GetIgnoreLayerCollision(static_cast<uint32_t>(a), static_cast<uint32_t>(b));
}

Vec3 Physics::gravity(World& world) { return PhysicsScene::Of(world).world.GetGravity(); }

void Physics::SetGravity(World& world, const Vec3& g) { PhysicsScene::Of(world).world.SetGravity(g); }

}  // namespace droplet
