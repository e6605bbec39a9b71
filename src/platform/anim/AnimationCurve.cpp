#include "platform/anim/AnimationCurve.h"

#include <algorithm>

#include "platform/core/Assert.h"

namespace droplet {

Vec4 AnimationCurve::Evaluate(float time) const {
    DROPLET_ASSERT(!keys.empty(), "evaluating a curve without keys");
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The last key at or before time; the next key is strictly later.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimKey& k) { return t < k.time; });
    const AnimKey& a = *(next - 1);
    const AnimKey& b = *next;
    if (stepped || a.constant) return a.value;
    const float f = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * f;
}

}  // namespace droplet
