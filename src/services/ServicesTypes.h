#pragma once

namespace droplet {

// Registers the service components (AudioManager and its SoundClips record)
// with the reflection table. Safe to call more than once.
void RegisterServicesTypes();

}  // namespace droplet
