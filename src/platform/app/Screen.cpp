/*
 * Stores the screen's measurements, replacing unusable ones: a 0 by 0 size becomes 1 by 1.
 */
#include "platform/app/Screen.h"

#include <algorithm>

namespace droplet {

void Screen::Set(int width, int height, float dotsPerInchValue, Vec4 safeArea) {
    w = std::max(1, width);
    h = std::max(1, height);
    dotsPerInch = dotsPerInchValue > 0 ? dotsPerInchValue : 96.0f;
    // Uses the clamped w and h, so it must follow them.
    safe = (safeArea.z > 0 && safeArea.w > 0) ? safeArea : Vec4(0, 0, static_cast<float>(w), static_cast<float>(h));
}

}  // namespace droplet
