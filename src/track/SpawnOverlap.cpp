/*
 * Asks physics once for the colliders around a point and turns the hits into log lines and a
 * count. Nothing is moved or refused, so a caller may ignore the result.
 */
#include "track/SpawnOverlap.h"

#include <string>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace droplet {

int SpawnOverlap::Report(World& world, const Vec3& at) {
    const std::vector<Collider*> found = Physics::OverlapSphere(world, at, RADIUS, LAYER_MASK, true);
    if (found.empty()) return 0;
    Log::Write("power at " + Format::Vector(at) + " intersects with " + std::to_string(found.size()));
    // An object with two colliders in reach is counted and named twice.
    for (const Collider* c : found) Log::Write(c->gameObject().name);
    return static_cast<int>(found.size());
}

}  // namespace droplet
