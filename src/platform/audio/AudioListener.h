#pragma once
#include "platform/scene/Registered.h"

namespace droplet {

// Where the scene is heard from; one per scene. Its enable flag is the
// scene's sound switch: with no enabled listener the output is silent
// (sources keep playing, unheard).
class AudioListener : public Registered<AudioListener, RegistryOrder::Enabled> {};

}  // namespace droplet
