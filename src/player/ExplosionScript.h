#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class GameObject;

// Blows a pre-broken object apart as soon as it is copied into the scene:
// each direct child of the holder that has a Rigidbody gets a push of a
// random strength from [minForce, maxForce] away from this object's
// position (falling off to nothing at radius), and every child is removed
// destroyTime seconds later, the object itself one second after that. On
// the fracture templates the player motor copies when it smashes a wall
// or a fire ball.
class ExplosionScript : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<ExplosionScript>& type);

    // Explosion Settings.
    // The object whose direct children are the pieces; unset: this object.
    Ref<GameObject> fractalHolderObject;
    float radius = 2.5f;       // units around the centre
    float minForce = 500.0f;   // per-piece strength drawn from [minForce, maxForce];
    float maxForce = 850.0f;   // minForce must not exceed maxForce
    float destroyTime = 2.5f;  // seconds until the pieces go; the object goes 1 s later

    void Start() override;
    // Pushes the pieces and schedules the removals. Start calls it.
    void ExplodeObject();
};

}  // namespace droplet
