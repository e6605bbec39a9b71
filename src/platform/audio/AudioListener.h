#pragma once
#include <vector>

#include "platform/scene/Component.h"

namespace droplet {

// Where the scene is heard from; one per scene. Its enable flag is the
// scene's sound switch: with no enabled listener the output is silent
// (sources keep playing, unheard).
class AudioListener : public Component {
public:
    AudioListener() = default;
    ~AudioListener() override;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    static std::vector<AudioListener*>& Enabled();
    bool listed = false;
};

}  // namespace droplet
