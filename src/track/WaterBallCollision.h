#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class Animator;
class Collider;
class GameObject;

// One water ball. When shown it sets its animator's "Spawn" trigger. When a
// collider of the object tagged "Player" enters its trigger volume it copies
// hitParticles at its position, reports the ball to GameManager::GetCoin,
// sets "Triggered" and removes its own object 1 s (game time) later. Each
// entry counts, including entries during that second.
class WaterBallCollision : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<WaterBallCollision>& type);

    // Particles: effect template copied where the ball is collected; it is
    // expected to remove itself. May be unset (no effect).
    Ref<GameObject> hitParticles;

    // Seconds of game time between collection and removal.
    static constexpr float REMOVE_DELAY = 1.0f;

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<Animator> anim;  // the animator on this object, found at Awake
};

}  // namespace droplet
