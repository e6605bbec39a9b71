#pragma once
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet::test {

// Turns its object about the world y axis ("TestSpinner"); a field with a
// default and an operation without an argument, for scene files and
// bindings.
class TestSpinner : public Component {
public:
    float degreesPerSecond = 90.0f;

    void Update() override {
        float radians = glm::radians(degreesPerSecond * world().time.deltaTime());
        transform().SetLocalRotation(glm::angleAxis(radians, Vec3(0, 1, 0)) * transform().localRotation());
    }
    // Turns the other way.
    void Reverse() { degreesPerSecond = -degreesPerSecond; }

    static void Bind(Reflect<TestSpinner>& type) {
        DROPLET_FIELD(degreesPerSecond);
        DROPLET_OP(Reverse);
    }
};

}  // namespace droplet::test
