#pragma once
#include <cstddef>

#include <nlohmann/json.hpp>

namespace droplet::test {

// Whether two documents hold the same values with the same JSON types, keys
// in the same order (the library's == calls 1 and 1.0 equal, and a signed 1
// an unsigned one).
inline bool SameJson(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !SameJson(ia.value(), ib.value())) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameJson(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

}  // namespace droplet::test
