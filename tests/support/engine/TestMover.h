#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet::test {

// Moves its object at a constant world velocity, units per second
// ("TestMover"): a vector field, and something that shows a scene runs.
class TestMover : public Component {
public:
    Vec3 velocity{0, 0, 0};

    void Update() override { transform().Translate(velocity * world().time.deltaTime()); }

    static void Bind(Reflect<TestMover>& type) { DROPLET_FIELD(velocity); }
};

}  // namespace droplet::test
