/*
 * Fills the reflection table with the drawing types, tying text names to enum values, fields and
 * methods. One function does it in a single run: enums first, then the small records, then the
 * components. The strings are the names that scene data uses, so renaming a member in code leaves
 * that data valid, while changing a string does not. A flag makes later calls return at once.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialData.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Reflect.h"

namespace droplet {

void RegisterRenderTypes() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call made from within them returns instead of starting
    // over. It is a plain bool without locking: the first call has to finish before another thread
    // makes one.
    done = true;

    // The names do not depend on the numbers behind the enum, so reordering Shader leaves them as
    // they are. A new value needs its own pair here to have a name.
    ReflectEnum<Shader>({{"Lit", Shader::Lit}, {"Unlit", Shader::Unlit}, {"Transparent", Shader::Transparent},
                         {"Sky", Shader::Sky}});
    ReflectEnum<CameraClear>({{"Skybox", CameraClear::Skybox}, {"SolidColor", CameraClear::SolidColor}});
    ReflectEnum<TextAlign>({{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});

    Reflect<FloatProperty>("FloatProperty").Field("name", &FloatProperty::name).Field("value", &FloatProperty::value);
    Reflect<ColorProperty>("ColorProperty").Field("name", &ColorProperty::name).Field("value", &ColorProperty::value);
    Reflect<VectorProperty>("VectorProperty")
        .Field("name", &VectorProperty::name)
        .Field("value", &VectorProperty::value);
    Reflect<TextureProperty>("TextureProperty")
        .Field("name", &TextureProperty::name)
        .Field("texture", &TextureProperty::texture)
        .Field("offset", &TextureProperty::offset)
        .Field("scale", &TextureProperty::scale);
    // Registered as Material although the type is MaterialData: this is the description a Material
    // is built from, not the Material handed to the device.
    Reflect<MaterialData>("Material")
        .Field("shader", &MaterialData::shader)
        .Field("color", &MaterialData::color)
        .Field("texture", &MaterialData::texture)
        .Field("textureScale", &MaterialData::textureScale)
        .Field("textureOffset", &MaterialData::textureOffset)
        .Field("detailTexture", &MaterialData::detailTexture)
        .Field("detailScale", &MaterialData::detailScale)
        .Field("detailOffset", &MaterialData::detailOffset)
        .Field("floats", &MaterialData::floats)
        .Field("colors", &MaterialData::colors)
        .Field("vectors", &MaterialData::vectors)
        .Field("textures", &MaterialData::textures);
    Reflect<ParticleBurst>("ParticleBurst").Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);

    // The Renderer reads these per frame: depth orders the cameras, cullingMask is tested against
    // object layers, and clearFlags decides between sky and plain colour.
    Reflect<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);
    // The name material leads to the member materialData, the one field in this function whose two
    // names differ.
    Reflect<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("size", &MeshRenderer::size)
        .Field("radius", &MeshRenderer::radius)
        .Field("height", &MeshRenderer::height)
        .Field("tube", &MeshRenderer::tube)
        .Field("segments", &MeshRenderer::segments)
        .Field("material", &MeshRenderer::materialData);
    // No direction is registered, since Renderer::Lighting takes it from the transform's forward
    // axis.
    Reflect<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity);
    // The same six fields as in RenderSettings::Bind.
    Reflect<RenderSettings>("RenderSettings")
        .Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fog", &RenderSettings::fog)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("skybox", &RenderSettings::skybox);
    // Op ties a name to a method where Field ties it to data, so Play, Stop, Clear and Emit have
    // names too.
    Reflect<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("endSizeFactor", &ParticleSystem::endSizeFactor)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("texture", &ParticleSystem::texture)
        .Field("additive", &ParticleSystem::additive)
        .Field("removeWhenDone", &ParticleSystem::removeWhenDone)
        .Field("seed", &ParticleSystem::seed)
        .Op("Play", &ParticleSystem::Play)
        .Op("Stop", &ParticleSystem::Stop)
        .Op("Clear", &ParticleSystem::Clear)
        .Op("Emit", &ParticleSystem::Emit);
    // Renderer::DrawText also reads boldness, outlineWidth and outlineColor, which get no name
    // here.
    Reflect<TextMesh>("TextMesh")
        .Field("text", &TextMesh::text)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("color", &TextMesh::color)
        .Field("alignment", &TextMesh::alignment);
}

}  // namespace droplet
