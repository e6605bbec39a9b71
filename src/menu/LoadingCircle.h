#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class RectTransform;

// Spins the loading overlay's indicator: its rectangle turns about z at
// rotateSpeed degrees per second of game time (counter-clockwise for
// positive speeds).
class LoadingCircle : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<LoadingCircle>& type);

    float rotateSpeed = 200.0f;  // degrees per second

    void Start() override;
    void Update() override;

private:
    Ref<RectTransform> rectComponent;  // this object's, found at Start
};

}  // namespace droplet
