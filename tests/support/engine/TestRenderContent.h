#pragma once

namespace droplet::test {

// Registers the few shapes and pictures the engine's render tests draw, in
// place of the game's content: meshes "box" (a unit cube, 12 triangles,
// scaled by size) and "sphere" (an octahedron of the radius, 8 triangles);
// sprites "circle" (plain) and "rounded" (nine-sliced, 16-texel border),
// 64 x 64. Safe to call twice.
void RegisterTestRenderContent();

}  // namespace droplet::test
