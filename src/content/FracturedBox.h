#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace droplet {

// One loose piece of a broken box.
struct FracturePiece {
    Mesh mesh;          // vertices relative to centre, flat-shaded
    Vec3 centre{0, 0, 0};  // where the piece sits in the box's own space
    float volume = 0.0f;
};

// A box broken into convex pieces that together fill it exactly: the
// Voronoi cells of random points inside the box, clipped to it. The same
// seed gives the same pieces. For a crash effect: put each piece's mesh at
// box position + rotation * centre and let physics scatter them.
class FracturedBox {
public:
    static std::vector<FracturePiece> Build(const Vec3& size, int pieces, uint32_t seed);
};

}  // namespace droplet
