#pragma once
#include <cstdint>

namespace droplet {

// Which layer pairs collide: one 32 x 32 table for the whole program, so it
// outlives every PhysicsWorld (a scene load makes a new world; the table stays).
// It governs controller moves, triggers and rigid bodies; queries ignore it.
// All layers collide with all until told otherwise. Main thread only.
class LayerCollisionTable {
public:
    // Layers outside 0..31 are refused with a log line.
    static void SetIgnore(uint32_t a, uint32_t b, bool ignore);
    // False for layers outside 0..31.
    static bool Ignores(uint32_t a, uint32_t b) {
        return a < 32 && b < 32 && ((ignoreMasks[a] >> b) & 1u) != 0;
    }
    // Every pair collides again.
    static void Reset();
    // Changes each time the table changes, so worlds can notice.
    static uint32_t Version() { return version; }

private:
    static uint32_t ignoreMasks[32];
    static uint32_t version;
};

}  // namespace droplet
