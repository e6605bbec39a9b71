#pragma once
#include "platform/core/Math.h"

namespace droplet {

// An axis-aligned rectangle in screen pixels, origin bottom-left.
struct UiRect {
    Vec2 min{0, 0};  // bottom-left corner
    Vec2 max{0, 0};  // top-right corner

    Vec2 size() const { return max - min; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 center() const { return (min + max) * 0.5f; }
    // Left and bottom edges are inside, right and top edges outside, so a
    // point on a shared edge belongs to one of two neighbours only.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

}  // namespace droplet
