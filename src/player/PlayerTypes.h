#pragma once

namespace droplet {

// Registers the player folder's components (motor, swipe reader, cameras)
// with the reflection table. Safe to call more than once.
void RegisterPlayerTypes();

}  // namespace droplet
