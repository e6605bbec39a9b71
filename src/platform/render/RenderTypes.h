#pragma once

namespace droplet {

// Registers the drawing components and records with the reflection table:
// Camera, MeshRenderer, Light, RenderSettings, ParticleSystem, TextMesh,
// and the records Material, FloatProperty, ColorProperty, VectorProperty,
// TextureProperty and ParticleBurst. Called by RegisterPlatformTypes; safe
// to call twice.
void RegisterRenderTypes();

}  // namespace droplet
