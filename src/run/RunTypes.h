#pragma once

namespace droplet {

// Registers the level run components (GameManager, Timer) with the
// reflection table. Safe to call more than once.
void RegisterRunTypes();

}  // namespace droplet
