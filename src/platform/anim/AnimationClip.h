#pragma once
#include <cmath>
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

// Where time (seconds) falls in a clip of length seconds that loops:
// exactly std::fmod(time, length), for length > 0, without fmod's bit-by-bit
// division. With the whole number of passes q, time - q * length is exact
// (it is fmod's result, which a double always holds), and so is a fused
// multiply-add of it; a q one off from rounding shows as a result outside
// [0, length) and is corrected.
inline double LoopTime(double time, double length) {
    if (!(time >= 0.0) || !(time / length < 0x1p52)) return std::fmod(time, length);
    const double q = std::floor(time / length);
    const double r = std::fma(-q, length, time);
    if (r < 0.0) return std::fma(-(q - 1.0), length, time);
    if (r >= length) return std::fma(-(q + 1.0), length, time);
    return r;
}

// A clip: curves on tracks and events, over length seconds.
struct AnimationClip {
    float length = 0.0f;
    std::vector<AnimClipCurve> curves;  // in track order, at most one a track
    std::vector<AnimEvent> events;      // in time order
};

}  // namespace droplet
