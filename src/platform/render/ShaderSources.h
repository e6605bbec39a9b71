#pragma once

namespace droplet {

// GLSL ES 3.00 sources of the engine's programs, the same for the native
// (OpenGL ES 3.0) and web (WebGL2) builds.
struct ShaderSources {
    // Meshes: per-vertex position (0), normal (1), uv (2); per-instance
    // model matrix columns (3..6).
    static const char* MeshVertex();
    // MeshVertex with the jelly wobble (Shader::Jelly; uniforms
    // u_modelOrigin, u_impactOrigin, u_controlTime, u_wobble).
    static const char* JellyVertex();
    static const char* LitFragment();
    static const char* UnlitFragment();
    // A full-screen triangle at the far plane, no attributes.
    static const char* SkyVertex();
    static const char* SkyFragment();
    // Generated geometry: position (0), uv (2), colour (7).
    static const char* SpriteVertex();
    static const char* SpriteFragment();
};

}  // namespace droplet
