#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace droplet {

class MeshRenderer;

// The shield pickup. When the player (tag "Player") enters its trigger
// volume it hides its own mesh, rides on the player as a marker at
// (0.01, 0.45, 0.07) in the player's frame, starts the shield through the
// level run controller and removes itself after timeToEnd seconds of
// unpaused play. Every entry repeats this, with a removal clock of its own;
// the first clock to run out removes it. Its start-up overlap check only
// logs (see SpawnOverlap).
class ShieldScript : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<ShieldScript>& type);

    static inline const Vec3 MARKER_OFFSET{0.01f, 0.45f, 0.07f};

    // The pickup's own mesh, hidden on pickup; the visual children stay as
    // the marker.
    Ref<MeshRenderer> meshRenderer;
    // Seconds of the shield, and of the pickup's life once taken.
    float timeToEnd = 8.0f;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;

private:
    // Waits out duration seconds of unpaused play, then removes the pickup.
    Routine DestroyAfter(float duration);
};

}  // namespace droplet
