#pragma once

namespace droplet {

// What one frame cost to draw, counted by the Renderer from its batches
// whatever the device (the null device counts the same as the GPU one).
struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshBatches = 0;  // instanced mesh draws among drawCalls
    int objects = 0;      // mesh renderers drawn (after culling)
    int culled = 0;       // mesh renderers outside every camera's view
};

}  // namespace droplet
