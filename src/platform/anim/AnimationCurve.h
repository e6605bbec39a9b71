#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Math.h"

namespace droplet {

// One key of a curve. Values are stored in a Vec4 whatever the property:
// vectors use x, y, z; colours r, g, b, a; alpha and the active flag use x
// (the flag as 0 or 1).
struct AnimKey {
    float time = 0.0f;  // seconds from the start of the clip
    Vec4 value{0, 0, 0, 0};
    // The value holds until the next key instead of blending towards it.
    bool constant = false;
};

// A keyframed value over a clip's time: linear between keys, the first
// value before the first key and the last value after the last.
class AnimationCurve {
public:
    // Keys in time order (equal times make an instant jump).
    std::vector<AnimKey> keys;
    // Every key is a step (the active flag).
    bool stepped = false;

    // The value at time seconds. The curve must have at least one key.
    Vec4 Evaluate(float time) const;
    // The same, starting from the key at index hint (any value will do) and
    // leaving there the key the value came from: a playhead that moves on
    // a little each frame finds its keys without a search.
    Vec4 Evaluate(float time, int& hint) const;

private:
    // Whether key i is the last at or before time with a later one after it.
    bool Starts(size_t i, float time) const {
        return i < keys.size() - 1 && keys[i].time <= time && time < keys[i + 1].time;
    }
    // The key that Starts the segment holding time, from a hint that does not.
    size_t FindKey(float time, size_t hint) const;
};

// Inline: animators evaluate their curves every frame.
inline Vec4 AnimationCurve::Evaluate(float time, int& hint) const {
    DROPLET_ASSERT(!keys.empty(), "evaluating a curve without keys");
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t i = static_cast<size_t>(hint);
    if (!Starts(i, time)) {
        i = FindKey(time, i);
        hint = static_cast<int>(i);
    }
    const AnimKey& a = keys[i];
    const AnimKey& b = keys[i + 1];
    if (stepped || a.constant) return a.value;
    const float f = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * f;
}

}  // namespace droplet
