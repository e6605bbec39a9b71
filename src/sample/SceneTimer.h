#pragma once
#include "platform/scene/Component.h"

namespace droplet {

// Loads another scene of the build a while after its scene starts.
class SceneTimer : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<SceneTimer>& type);

    float delay = 5.0f;
    int nextScene = 0;
    bool background = false;  // load over several frames

    void Start() override;
    void LoadNext();
};

}  // namespace droplet
