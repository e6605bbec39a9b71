#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace droplet {

class MeshRenderer;

// The super-power pickup. The first time the player (tag "Player") enters
// its trigger volume it hides its own mesh, rides on the player as a
// marker, starts the super power through the level run controller and
// removes itself after timeToEnd seconds of unpaused play; later entries
// do nothing. The marker sits at (0.01, 0.45, 0.07) in the player's frame,
// or at (0.01, 0, -0.35) once the run has been lost by a hole (the player
// came back out of one). Its start-up overlap check only logs (see
// SpawnOverlap).
class SuperPowerCollectable : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<SuperPowerCollectable>& type);

    static inline const Vec3 MARKER_OFFSET{0.01f, 0.45f, 0.07f};
    static inline const Vec3 MARKER_OFFSET_AFTER_HOLE{0.01f, 0.0f, -0.35f};

    // The pickup's own mesh, hidden on pickup; the visual children stay as
    // the marker.
    Ref<MeshRenderer> meshRenderer;
    // Seconds of the super power, and of the pickup's life once taken.
    float timeToEnd = 8.0f;
    // Taken: set on the first pickup (run-time state).
    bool menabled = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    // Waits out duration seconds of unpaused play, then removes the pickup.
    Routine DestroyAfter(float duration);
};

}  // namespace droplet
