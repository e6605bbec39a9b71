#pragma once

namespace droplet {

// Registers every component and record type of the game with the reflection
// table. Safe to call more than once.
void RegisterGameTypes();

}  // namespace droplet
