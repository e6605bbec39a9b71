#pragma once

namespace droplet {

// Registers the track components (recyclers, water balls) with the
// reflection table. Safe to call more than once.
void RegisterTrackTypes();

}  // namespace droplet
