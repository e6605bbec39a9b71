/*
 * Builds and chains the turns that place interface items, and binds the names of the text
 * alignments.
 */
#include "platform/render/UiDrawList.h"

#include <cmath>

#include "platform/scene/Reflect.h"

namespace droplet {

UiTurn UiTurn::About(Vec2 pivot, float degrees) {
    const float radians = glm::radians(degrees);
    const float c = std::cos(radians), s = std::sin(radians);
    UiTurn t;
    t.matrix = glm::mat2(c, s, -s, c);  // columns: where x and y go
    // Solves matrix * pivot + offset = pivot: 90 degrees about (10, 0) gives offset (10, -10).
    t.offset = pivot - t.matrix * pivot;
    return t;
}

UiTurn UiTurn::Compose(const UiTurn& outer, const UiTurn& inner) {
    UiTurn t;
    t.matrix = outer.matrix * inner.matrix;
    // Expands outer(inner(p)).
    t.offset = outer.matrix * inner.offset + outer.offset;
    return t;
}

void Bind(ReflectEnum<TextAlign>& type) {
    DROPLET_VALUE(Left);
    DROPLET_VALUE(Center);
    DROPLET_VALUE(Right);
}

}  // namespace droplet
