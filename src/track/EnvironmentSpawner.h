#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class GameObject;

// Recycles the scenery pieces that are the children of its own object,
// rearmost first: while IsScrolling is on and child 0 lies more than
// DISTANCE_TO_RESPAWN behind the player in z, the two rearmost pieces move
// forward by totalLength and become the last children, in that order. One
// per level scene; the level run controller switches IsScrolling.
class EnvironmentSpawner : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<EnvironmentSpawner>& type);

    // Length of the scenery row: how far a recycled piece moves in z.
    float totalLength = 0.0f;
    // Recycling on. Off until GameManager's first running frame; GameManager
    // sets it every running frame and clears it on death, win and pause.
    bool IsScrolling = false;

    void Start() override;
    void Update() override;

private:
    static constexpr float DISTANCE_TO_RESPAWN = 20.0f;
    // Moves child 0 forward by totalLength and makes it the last child.
    void MoveRearmostToFront();

    Ref<GameObject> playerTransform;  // the object tagged "Player", found at Start
    bool reportedNoPlayer = false;
};

}  // namespace droplet
