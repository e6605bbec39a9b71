#pragma once

namespace droplet {

// Registers the engine's own component, record and enum types (colliders,
// renderers, cameras, widgets, animators, audio sources...) with the
// reflection table: the engine's list of types, each declared by its own
// Bind. Called by the game's registration; a second call does nothing.
void RegisterPlatformTypes();

}  // namespace droplet
