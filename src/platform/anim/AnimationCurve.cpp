#include "platform/anim/AnimationCurve.h"

#include <algorithm>

namespace droplet {

Vec4 AnimationCurve::Evaluate(float time) const {
    int hint = 0;
    return Evaluate(time, hint);
}

size_t AnimationCurve::FindKey(float time, size_t hint) const {
    // Keys are in time order: the last key at or before time is followed
    // by a later one. Mostly the playhead has moved on to the next one.
    if (Starts(hint + 1, time)) return hint + 1;
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimKey& k) { return t < k.time; });
    return static_cast<size_t>(next - keys.begin()) - 1;
}

}  // namespace droplet
