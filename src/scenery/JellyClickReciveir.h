#pragma once
#include <memory>

#include "platform/physics/Physics.h"
#include "platform/render/Ray.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace droplet {

class Camera;
class Material;

// Makes its object wobble like jelly when the player taps. It never
// touches the mesh: it feeds its object's own material instance (shader
// Jelly, see Material.h) three parameters, "_ModelOrigin", "_ImpactOrigin"
// (world positions, w = 0) and "_ControlTime" (a wave phase):
//   - every second, and on any tap while `moving` is set, the automatic
//     impact (AddDeformation);
//   - on a tap otherwise, a ray from the main camera through the pointer
//     that hits any collider moves the impact to the hit point, the model
//     origin to the object's position (a miss changes nothing);
//   - every frame "_ControlTime" is the ping-pong of the game time with
//     length multiplier: up from 0 to multiplier, back down, and again.
// An object without a Jelly material logs one line at the start and is
// left alone.
class JellyClickReciveir : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<JellyClickReciveir>& type);

    float multiplier = 5.0f;  // the phase's ramp in seconds; scales the automatic model origin
    bool moving = false;      // taps give the automatic impact

    void Start() override;
    void Update() override;

    // The automatic impact: model origin at position + (0, 0.1, 1) x
    // multiplier, impact at position + (0, 0, 1) (world forward).
    void AddDeformation();

    // L - |(t mod 2L) - L|: 0 at t = 0, L at t = L, 0 again at 2L; 0 for L <= 0.
    static float PingPong(float t, float length);

private:
    Routine ImpactRoutine();
    void SetOrigins(const Vec3& model, const Vec3& impact);

    std::shared_ptr<Material> modelMatrial;
    Ref<Camera> mainCamera;
    PhysicsHit hit;
    Ray clickRay;
};

}  // namespace droplet
