#pragma once

namespace droplet {

// Registers the engine's own component and record types (colliders,
// renderers, cameras, widgets, animators, audio sources...) with the
// reflection table. Called by the game's registration; safe to call twice.
void RegisterPlatformTypes();

}  // namespace droplet
