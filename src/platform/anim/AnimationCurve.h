#pragma once
#include <vector>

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
};

}  // namespace droplet
