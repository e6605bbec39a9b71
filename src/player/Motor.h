#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace droplet {

class Animator;
class CharacterController;

// Free walking over the ground plane, for a character with a
// CharacterController beside it (and an Animator, optional): "Horizontal"
// and "Vertical" move it along the camera's view turned flat, at walkSpeed,
// or runSpeed while left shift is held. Both axes full give √2 times the
// speed: the input's length is kept, not limited to 1, and it does not
// depend on how steeply the camera looks down. No gravity, no jump: it
// moves only horizontally. The body faces where it moves; the animator's
// float "Speed" gets the controller's speed. The main camera is taken on
// the first frame, whose input is in world axes.
class Motor : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Motor>& type);

    float runSpeed = 5.0f;   // units/s while left shift is held
    float walkSpeed = 1.5f;  // units/s otherwise
    Ref<CharacterController> controller;  // the object's own, from Start
    Ref<GameObject> cameraTransform;      // the view that turns the input: the main camera, from the first frame
    Ref<Animator> anim;                   // the object's own, from Start
    Vec3 moveVector{0, 0, 0};             // this frame's direction, scaled by the input's strength

    void Start() override;
    void Update() override;

private:
    // The input carried from the camera's axes into the world's, flat.
    Vec3 ViewTurned(const Vec3& input) const;

    bool noCameraLogged = false;
};

}  // namespace droplet
