#pragma once
#include "platform/core/Math.h"
#include "platform/render/Ray.h"
#include "platform/scene/Registered.h"

namespace droplet {

template <class E>
class ReflectEnum;

// What a camera paints behind the scene.
enum class CameraClear { Skybox, SolidColor };
// The names scene files give the values (see Reflect.h).
void Bind(ReflectEnum<CameraClear>& type);

// A perspective view of the world from its object, looking along the
// object's forward (+z) with its up (+y). The frame covers the whole screen
// (Screen::width() x Screen::height() pixels, origin bottom-left). Cameras
// draw in order of depth; the UI is drawn once on top of all of them.
class Camera : public Registered<Camera, RegistryOrder::Enabled> {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Camera>& type);

    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;    // world units
    float farClipPlane = 1000.0f;  // world units
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // for SolidColor
    float depth = 0.0f;    // cameras draw from low to high depth
    int cullingMask = -1;  // bit per layer that this camera draws

    // The world's main camera: its first enabled camera (in enable order) on
    // an active object tagged "MainCamera", or null. A destroyed or disabled
    // camera no longer counts.
    static Camera* main(const World& world);

    // Width over height of the screen.
    float aspect() const;
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    // The ray from the near plane through a screen point (pixels, origin
    // bottom-left); the screen's centre gives the camera's forward.
    Ray ScreenPointToRay(const Vec2& pixels) const;
    // Screen pixels of a world point, and its distance in front of the
    // camera along forward as z (negative: behind).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
};

}  // namespace droplet
