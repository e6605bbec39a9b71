/*
 * Keeps one program-wide list of enabled listeners: enabling appends, disabling or destruction
 * removes, and the listed flag stops a second entry.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

namespace droplet {

std::vector<AudioListener*>& AudioListener::Enabled() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}

AudioListener::~AudioListener() {
    if (listed) std::erase(Enabled(), this);
}

void AudioListener::OnEnable() {
    if (!listed) Enabled().push_back(this);
    listed = true;
}

void AudioListener::OnDisable() {
    std::erase(Enabled(), this);
    listed = false;
}

}  // namespace droplet
