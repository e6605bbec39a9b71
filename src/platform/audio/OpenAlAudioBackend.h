#pragma once
#include <memory>

#include "platform/audio/AudioBackend.h"

namespace droplet {

// Sound through OpenAL: openal-soft natively (its own configuration picks
// the device: ALSOFT_CONF, /etc/openal/alsoft.conf), the browser's audio on
// the web. Opens the default device; null with a log line when none opens.
std::unique_ptr<AudioBackend> OpenOpenAlAudioBackend();

}  // namespace droplet
