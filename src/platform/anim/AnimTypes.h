#pragma once

namespace droplet {

// Registers the animation components (Animator) with the reflection table.
// Safe to call more than once.
void RegisterAnimTypes();

}  // namespace droplet
