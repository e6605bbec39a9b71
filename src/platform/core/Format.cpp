#include "platform/core/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace droplet {

namespace {

// Rounds value * 10^decimals half away from zero and prints it with that many
// decimals. The product is exact in double for a float input and one or two
// decimals, so ties are real ties of the stored value.
std::string Fixed(float value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    double scale = decimals == 0 ? 1.0 : 10.0;
    double scaled = std::round(static_cast<double>(value) * scale);
    if (scaled == 0.0) scaled = 0.0;  // drop the sign of zero
    char buf[64];
    if (decimals == 0) {
        std::snprintf(buf, sizeof buf, "%.0f", scaled);
    } else {
        double whole = std::trunc(scaled / 10.0);
        int digit = static_cast<int>(std::fabs(scaled - whole * 10.0));
        bool negative = scaled < 0;
        std::snprintf(buf, sizeof buf, "%s%.0f.%d", negative ? "-" : "", std::fabs(whole), digit);
    }
    return buf;
}

}  // namespace

std::string Format::Whole(float value) { return Fixed(value, 0); }

std::string Format::OneDecimal(float value) { return Fixed(value, 1); }

std::string Format::Plain(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0.0f) return "0";
    // Positional digits only (no exponent): the fewest decimals that read
    // back as the same float.
    char buf[128];
    for (int decimals = 0; decimals <= 50; ++decimals) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    return buf;
}

std::string Format::Vector(const glm::vec3& v) {
    return "(" + OneDecimal(v.x) + ", " + OneDecimal(v.y) + ", " + OneDecimal(v.z) + ")";
}

}  // namespace droplet
