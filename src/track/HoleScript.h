#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class GameObject;

// A spinning hole in the ground. Its object carries the trigger volume;
// the player entering it shrinks into the hole and dies there. A hole
// placed on something on layers 0, 2 or 3 (see SpawnOverlap) takes itself
// out of play at start, so its own colliders belong on another layer: the
// levels put them on the hazard layer 9, which a shield lets the player
// pass. Placed in a level, or copied ahead of the player by the
// PowerUpSpawningManager from a template tagged "hole", lying flat (turned
// 90 degrees about x).
class HoleScript : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<HoleScript>& type);

    // Spin about the hole's own z axis, in degrees per frame (not scaled by
    // frame time): about the vertical for a hole lying flat.
    float speed = 1.0f;
    // The effect switched on when the player falls in; kept inactive until then.
    Ref<GameObject> electricParticles;

    // The overlap check: a hole that overlaps something is deactivated.
    void Start() override;
    void Update() override;
    // The player (tag "Player") shrinks in, the effect starts, and the
    // level run controller records a loss by hole and reports the death.
    void OnTriggerEnter(Collider& other) override;

    // For an animation event of the fall: logs "falling" and switches off
    // collisions between the player (layer 8) and the ground (layer 11)
    // for the whole physics world, until a level's set-up resets them.
    void PLayerFallInGround();
};

}  // namespace droplet
