#pragma once

namespace droplet {

class World;

// Hooks the engine's per-frame systems (physics, and the others as they
// join) into a world's frame stages. The app and the test fixture call it
// once per world; the window backend adds drawing on top.
void AttachEngineSystems(World& world);

}  // namespace droplet
