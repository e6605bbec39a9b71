#include "platform/ui/Graphic.h"

namespace droplet {

Color MultiplyColors(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace droplet
