#pragma once

namespace droplet {

// Registers every component, record and enum type of the game with the
// reflection table: the engine's (RegisterPlatformTypes), then the game's
// list of types, each declared by its own Bind. A second call does nothing.
void RegisterGameTypes();

}  // namespace droplet
