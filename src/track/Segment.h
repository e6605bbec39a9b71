#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class PieceSpawner;

// A prepared section of track: on each segment template of the generator's
// lists and on its copies. It spans `length` units along z from its origin
// and records the height level of each lane where it begins and where it
// ends (lanes 1, 2, 3 are left, middle, right; level n stands n units up).
// Its spawn points (PieceSpawner, on the segment or below it) take a piece
// each time the segment is placed.
class Segment : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Segment>& type);

    // Index of the template this copy was made from, in the list of its
    // kind; set by the generator on copies.
    int SegId = 0;
    // True for transition segments; the generator sets it on copies.
    bool transition = false;
    // Extent along z in world units; the next segment starts this far on.
    // Must be above 0.
    int length = 0;
    // Height levels of lanes 1, 2, 3 where the segment begins (note the
    // capital B of the middle one) and where it ends.
    int beginY1 = 0;
    int BeginY2 = 0;
    int beginY3 = 0;
    int endY1 = 0;
    int endY2 = 0;
    int endY3 = 0;

    // Collects the spawn points on the segment's active descendants (itself
    // included) and shows their marker meshes only when the generator's
    // SHOW_COLLIDER is set.
    void Awake() override;

    // Activates the segment, then places a piece on each spawn point in order.
    void Spawn();
    // Deactivates the segment, then frees the pieces of its spawn points.
    void DeSpawn();

    const std::vector<Ref<PieceSpawner>>& SpawnPoints() const { return pieces; }

private:
    std::vector<Ref<PieceSpawner>> pieces;  // found when the copy wakes
};

}  // namespace droplet
