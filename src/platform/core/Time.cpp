#include "platform/core/Time.h"

namespace droplet {

void Time::Advance(float rawDelta) {
    float d = rawDelta;
    if (!(d > 0.0f)) d = 0.0f;  // also catches NaN
    if (d > MAX_DELTA) d = MAX_DELTA;
    delta = d;
    elapsed += d;
    ++frames;
}

}  // namespace droplet
