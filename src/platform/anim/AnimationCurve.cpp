#include "platform/anim/AnimationCurve.h"

#include <algorithm>

#include "platform/core/Assert.h"

namespace droplet {

Vec4 AnimationCurve::Evaluate(float time) const {
    int hint = 0;
    return Evaluate(time, hint);
}

Vec4 AnimationCurve::Evaluate(float time, int& hint) const {
    DROPLET_ASSERT(!keys.empty(), "evaluating a curve without keys");
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The last key at or before time; the next key is strictly later. Keys
    // are in time order, so a key at or before time followed by one after
    // it is that key.
    const size_t count = keys.size();
    auto within = [&](size_t i) { return i < count - 1 && keys[i].time <= time && time < keys[i + 1].time; };
    size_t i = static_cast<size_t>(hint);
    if (!within(i)) {
        if (within(i + 1)) {
            ++i;
        } else {
            auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                         [](float t, const AnimKey& k) { return t < k.time; });
            i = static_cast<size_t>(next - keys.begin()) - 1;
        }
        hint = static_cast<int>(i);
    }
    const AnimKey& a = keys[i];
    const AnimKey& b = keys[i + 1];
    if (stepped || a.constant) return a.value;
    const float f = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * f;
}

}  // namespace droplet
