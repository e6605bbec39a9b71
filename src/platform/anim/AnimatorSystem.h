#pragma once

namespace droplet {

class World;
class Animator;

// The world's animate stage: ticks every active, enabled Animator of the
// world (and of no other) once per frame, in creation order, with
// world.time.deltaTime().
// Animators enter the list when enabled and leave it when disabled;
// changes made while the stage runs apply from the next frame.
class AnimatorSystem {
public:
    // Sets the world's animate stage. The app and the test fixture call it
    // once per world (calling it again is harmless).
    static void Attach(World& world);
    // One animate stage.
    static void Tick(World& world);

    // Engine bookkeeping, from Animator::OnEnable / OnDisable.
    static void Add(Animator& animator);
    static void Remove(Animator& animator);
};

}  // namespace droplet
