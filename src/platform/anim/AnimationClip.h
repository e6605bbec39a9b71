#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/anim/AnimationCurve.h"

namespace droplet {

// The properties a clip can animate on an object of the animator's tree.
enum class AnimProperty {
    Position,  // local position, vec3
    Rotation,  // local Euler angles in degrees, vec3
    Scale,     // local scale, vec3
    Active,    // the object's active flag, stepped
    Alpha,     // alpha of a Tintable component's tint
    Color,     // the whole tint (r, g, b, a) of a Tintable component
};

// A curve of a clip, writing one track of the controller.
struct AnimClipCurve {
    int track = -1;  // index into AnimatorController::tracks()
    AnimationCurve curve;
};

// A call of an operation by name on the animator's object, at a time.
struct AnimEvent {
    float time = 0.0f;  // seconds from the start of the clip
    std::string operation;
    nlohmann::json argument;  // null, bool, number or string
    int slot = -1;            // index of the event within its controller
    std::string where;        // JSON path, for messages
};

// A clip: curves on tracks and events, over length seconds.
struct AnimationClip {
    float length = 0.0f;
    std::vector<AnimClipCurve> curves;
    std::vector<AnimEvent> events;  // in time order
};

}  // namespace droplet
