#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class GameObject;

// Recycles the ground: while isScrolling is on, holds its own object at a
// fixed world position and, once the rearmost chunk (child 0 of the
// container) lies more than distanceToChange behind the player in z, moves
// that chunk forward by totalLength and makes it the last child. At most one
// chunk per frame. Lives on the object tagged "ground"; the level run
// controller switches isScrolling.
class SceneGroundManager : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<SceneGroundManager>& type);

    // Moving settings.
    // Distance in z (world units) behind the player before the rearmost chunk moves.
    float distanceToChange = 100.0f;
    // Distance in z a recycled chunk moves forward: the length of the whole row.
    float totalLength = 500.0f;
    // Recycling on; on from the first frame. Set by GameManager (off on death,
    // win and pause, on again on resume).
    bool isScrolling = true;
    // Chunks container for mountain view: the parent whose children are the
    // chunks, rearmost first. Unset: this object is the container.
    Ref<GameObject> groundChuncksContainer;
    // Selects the x of the held position: -0.4 when set, else 0.
    bool firstLevesl = false;

    void Start() override;
    void Update() override;

    // Moves the rearmost chunk to the front. Called by Update only.
    void ReuseChunck();

private:
    Ref<GameObject> playerTransform;  // the object tagged "Player", found at Start
    Vec3 yPadding{0, 0, 0};           // world position held while scrolling
    bool reportedNoPlayer = false;
};

}  // namespace droplet
