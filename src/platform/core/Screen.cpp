/*
 * Holds the screen's measurements, with widths and heights kept at 1 or more, and converts insets
 * and top-left points to the bottom-left origin.
 */
#include "platform/core/Screen.h"

#include <algorithm>

namespace droplet {

void Screen::Set(int width, int height, float dotsPerInchValue, Vec4 safeArea) {
    w = std::max(1, width);
    h = std::max(1, height);
    drawW = w;
    drawH = h;
    dotsPerInch = dotsPerInchValue > 0 ? dotsPerInchValue : 96.0f;
    safe = (safeArea.z > 0 && safeArea.w > 0) ? safeArea : Vec4(0, 0, static_cast<float>(w), static_cast<float>(h));
}

void Screen::SetDrawingBuffer(int width, int height) {
    drawW = std::max(1, width);
    drawH = std::max(1, height);
}

Vec4 Screen::InsetArea(int width, int height, Vec4 insets) {
    Vec4 in = glm::max(insets, Vec4(0.0f));
    float w = static_cast<float>(width) - in.x - in.z;
    float h = static_cast<float>(height) - in.y - in.w;
    if (w < 1.0f || h < 1.0f) return Vec4(0.0f);
    // The bottom inset becomes y: 1080 x 1920 with insets (0, 100, 0, 50) gives (0, 50, 1080,
    // 1770).
    return Vec4(in.x, in.w, w, h);
}

Vec2 Screen::PixelsFromTopLeft(Vec2 point, Vec2 viewSize) {
    float sx = viewSize.x > 0 ? static_cast<float>(w) / viewSize.x : 1.0f;
    float sy = viewSize.y > 0 ? static_cast<float>(h) / viewSize.y : 1.0f;
    // With h 1920 and a view 960 high, point.y 100 becomes 1920 - 200 = 1720.
    return Vec2(point.x * sx, static_cast<float>(h) - point.y * sy);
}

}  // namespace droplet
