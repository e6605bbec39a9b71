/*
 * Start falls back to its own object when no holder is set, then runs ExplodeObject, which pushes
 * and schedules each piece in one pass and schedules its own object last.
 */
#include "player/ExplosionScript.h"

#include <vector>

#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {
constexpr float HOLDER_EXTRA_SECONDS = 1.0f;
}  // namespace

void ExplosionScript::Start() {
    if (!fractalHolderObject) fractalHolderObject = &gameObject();
    ExplodeObject();
}

void ExplosionScript::ExplodeObject() {
    World& w = world();
    if (GameObject* holder = fractalHolderObject.Get()) {
        const Vec3 centre = transform().position();
        // A copy: the removals below must not disturb the walk.
        const std::vector<Transform*> pieces = holder->transform().children();
        for (Transform* piece : pieces) {
            GameObject& object = piece->gameObject();
            // A piece without a Rigidbody gets no push but is still scheduled for removal; the
            // strength is drawn anew for each body.
            if (Rigidbody* body = object.GetComponent<Rigidbody>())
                body->AddExplosionForce(w.random.Range(minForce, maxForce), centre, radius, 0.0f);
            w.Destroy(&object, destroyTime);
        }
    }
    // Scheduled even when the holder is gone; with the default destroyTime of 2.5 the pieces go at
    // 2.5 s and this object at 3.5 s.
    w.Destroy(&gameObject(), destroyTime + HOLDER_EXTRA_SECONDS);
}

void ExplosionScript::Bind(Reflect<ExplosionScript>& type) {
    DROPLET_FIELD(fractalHolderObject);
    DROPLET_FIELD(radius);
    DROPLET_FIELD(minForce);
    DROPLET_FIELD(maxForce);
    DROPLET_FIELD(destroyTime);
    DROPLET_OP(ExplodeObject);
}

}  // namespace droplet
