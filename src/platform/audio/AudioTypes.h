#pragma once

namespace droplet {

// Registers AudioSource and AudioListener with the reflection table.
void RegisterAudioTypes();

}  // namespace droplet
