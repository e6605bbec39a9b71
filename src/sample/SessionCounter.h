#pragma once
#include "platform/scene/Component.h"

namespace droplet {

// Lives across scene loads and counts the scenes it has seen. A second copy
// (from a scene loaded again) removes its own object.
class SessionCounter : public Component {
public:
    static inline Ref<SessionCounter> instance;
    int scenesSeen = 0;

    void Awake() override;
    void Update() override;

private:
    int lastScene = -1;
};

}  // namespace droplet
