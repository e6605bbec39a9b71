#pragma once

namespace droplet {

// Registers the game's procedural meshes ("box", "sphere", "capsule",
// "cylinder", "torus", "plane", "quad") and textures ("white", "checker",
// "noise", "stripes", "water", "tiles"; sprites "circle", "rounded",
// "particle", "ring") with the engine's mesh and texture libraries. Call
// once at start-up, before the first frame is drawn; safe to call twice.
//
// Shape defaults (for parameters left at 0): box 1 x 1 x 1; sphere radius
// 0.5, 8 cells per cube face; capsule and cylinder radius 0.5, height 2, 24
// segments; torus radius 0.5, tube 0.15, 32 segments; plane 10 x 10 (size x
// and z), 1 cell; quad 1 x 1 (size x and y).
void RegisterRenderContent();

}  // namespace droplet
