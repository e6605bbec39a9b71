/*
 * Drives a jelly shader through one material instance, modelMatrial, which Start sets up and the
 * other methods write to. ImpactRoutine and taps change the two origins by way of SetOrigins,
 * while Update writes the wave phase each frame. When Start rejects the object, the pointer stays
 * null and no routine starts, so Update and SetOrigins return early.
 */
#include "scenery/JellyClickReciveir.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {
constexpr float IMPACT_PERIOD = 1.0f;  // seconds between automatic impacts
}

float JellyClickReciveir::PingPong(float t, float length) {
    // Written as a negation so that a NaN length also returns 0, as zero and negative lengths do.
    if (!(length > 0.0f)) return 0.0f;
    const float twice = 2.0f * length;
    float m = std::fmod(t, twice);
    // fmod keeps the sign of t. With length 5, t = -3 gives -3, which becomes 7 and returns 5 - |7
    // - 5| = 3, the same as t = 7.
    if (m < 0.0f) m += twice;
    return length - std::fabs(m - length);
}

void JellyClickReciveir::Start() {
    MeshRenderer* r = gameObject().GetComponent<MeshRenderer>();
    if (!r || r->sharedMaterial().shader != Shader::Jelly) {
        Log::Write("JellyClickReciveir on '" + gameObject().PathName() +
                   "': the object has no MeshRenderer with a Jelly material; it does not wobble");
        return;
    }
    r->material();  // the object's own instance from here on
    // Taken after material() has made the instance, so the parameters set later go to this
    // object's copy.
    modelMatrial = r->materialPtr();
    mainCamera = Camera::main(world());
    StartCoroutine(ImpactRoutine());
}

Routine JellyClickReciveir::ImpactRoutine() {
    while (true) {
        co_await WaitForSeconds{IMPACT_PERIOD};
        AddDeformation();
    }
}

void JellyClickReciveir::SetOrigins(const Vec3& model, const Vec3& impact) {
    if (!modelMatrial) return;
    modelMatrial->SetVector("_ModelOrigin", Vec4(model, 0.0f));
    modelMatrial->SetVector("_ImpactOrigin", Vec4(impact, 0.0f));
}

void JellyClickReciveir::AddDeformation() {
    const Vec3 position = transform().position();
    // With multiplier 5 and the object at (0, 0, 0), the model origin is (0, 0.5, 5) and the
    // impact (0, 0, 1).
    SetOrigins(position + Vec3(0.0f, 0.1f, 1.0f) * multiplier, position + Vec3(0, 0, 1));
}

void JellyClickReciveir::Update() {
    if (!modelMatrial) return;
    if (Input::GetMouseButtonDown(0)) {
        if (moving) {
            AddDeformation();
        } else if (Camera* camera = mainCamera.Get()) {
            clickRay = camera->ScreenPointToRay(Input::mousePosition());
            if (auto found = Physics::Raycast(world(), clickRay.origin, clickRay.direction)) {
                hit = *found;
                hit.collider = nullptr;  // the point is kept, not the collider
                SetOrigins(transform().position(), hit.point);
            }
        }
    }
    modelMatrial->SetFloat("_ControlTime", PingPong(world().time.time(), multiplier));
}

void JellyClickReciveir::Bind(Reflect<JellyClickReciveir>& type) {
    DROPLET_FIELD(multiplier);
    DROPLET_FIELD(moving);
    DROPLET_OP(AddDeformation);
}

}  // namespace droplet
