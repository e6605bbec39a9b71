#pragma once

namespace droplet {

// Registers the menu folder's components with the reflection table. Safe to
// call more than once.
void RegisterMenuTypes();

}  // namespace droplet
