/*
 * Turns a camera's transform and lens fields into view and projection matrices and uses them to
 * convert between screen pixels and world space. ScreenPointToRay inverts the same matrix product
 * that WorldToScreenPoint applies, so a change to either matrix reaches both. Nothing is cached:
 * each call reads the transform, the fields and the screen size afresh.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"

namespace droplet {

Camera* Camera::main(const World& world) {
    return ComponentRegistry<Camera>::Of(world).First([](Camera& c) { return c.gameObject().CompareTag("MainCamera"); });
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // A unit quaternion's conjugate is its inverse, hence the normalize first. Scale is left out,
    // so view distances stay in world units.
    Mat4 rotation = glm::mat4_cast(glm::conjugate(glm::normalize(t.rotation())));
    return rotation * glm::translate(Mat4(1.0f), -t.position());
}

Mat4 Camera::projectionMatrix() const {
    // The limits keep the matrix finite: near 0 becomes 0.0001, and near 0.3 with far 0.3 gives
    // far 0.3003.
    float nearPlane = nearClipPlane > 1e-4f ? nearClipPlane : 1e-4f;
    float farPlane = farClipPlane > nearPlane * 1.001f ? farClipPlane : nearPlane * 1.001f;
    float fov = glm::clamp(fieldOfView, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect(), nearPlane, farPlane);
}

Ray Camera::ScreenPointToRay(const Vec2& pixels) const {
    Mat4 inverse = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    Vec2 ndc(2.0f * pixels.x / static_cast<float>(Screen::width()) - 1.0f,
             2.0f * pixels.y / static_cast<float>(Screen::height()) - 1.0f);
    // Clip depth runs from -1 at the near plane to 1 at the far plane.
    Vec4 nearPoint = inverse * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farPoint = inverse * Vec4(ndc, 1.0f, 1.0f);
    Vec3 a = Vec3(nearPoint) / nearPoint.w;
    Vec3 b = Vec3(farPoint) / farPoint.w;
    return Ray{a, glm::normalize(b - a)};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec4 view = worldToCameraMatrix() * Vec4(world, 1.0f);
    Vec4 clip = projectionMatrix() * view;
    // A point level with the camera has w = 0, which must not divide.
    float w = clip.w != 0.0f ? clip.w : 1e-6f;
    Vec2 ndc = Vec2(clip) / w;
    return Vec3((ndc.x + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
                (ndc.y + 1.0f) * 0.5f * static_cast<float>(Screen::height()), view.z);
}

void Bind(ReflectEnum<CameraClear>& type) {
    DROPLET_VALUE(Skybox);
    DROPLET_VALUE(SolidColor);
}

void Camera::Bind(Reflect<Camera>& type) {
    DROPLET_FIELD(fieldOfView);
    DROPLET_FIELD(nearClipPlane);
    DROPLET_FIELD(farClipPlane);
    DROPLET_FIELD(clearFlags);
    DROPLET_FIELD(backgroundColor);
    DROPLET_FIELD(depth);
    DROPLET_FIELD(cullingMask);
}

}  // namespace droplet
