#pragma once
#include <glm/vec3.hpp>
#include <string>

namespace droplet {

// Number and vector text as labels and logs show it.
class Format {
public:
    // "0" format: the value rounded to a whole number, halves away from zero
    // (2.5 -> "3", -2.5 -> "-3"). Never prints "-0".
    static std::string Whole(float value);
    // "0.0" format: one decimal, halves away from zero (0.25 -> "0.3").
    static std::string OneDecimal(float value);
    // Plain number text: digits without an exponent, with the fewest decimals
    // that read back as the same float
    // (15 -> "15", 12.5 -> "12.5", 0.1f -> "0.1").
    static std::string Plain(float value);
    // Vector text with one decimal per component: "(1.0, 2.0, 3.0)".
    static std::string Vector(const glm::vec3& v);
};

}  // namespace droplet
