#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace droplet {

template <class E>
class ReflectEnum;

// The shader programs a material can use (GLSL ES 3.00, shared by native and
// web builds).
//   Lit          one directional light, ambient, distance fog; "_MainTex"
//                (albedo) times "_Color", and an optional "_DetailAlbedoMap"
//   Unlit        "_MainTex" times "_Color", with fog
//   Transparent  Lit, blended by alpha, drawn back to front after opaque
//   Sky          the procedural sky behind everything (RenderSettings)
//   Jelly        Lit, with its vertices wobbling like jelly: ripples run out
//                from "_ImpactOrigin" over the surface, in time with
//                "_ControlTime" (seconds), strongest while the impact lies
//                close to "_ModelOrigin" (a tap) and pulsing gently once per
//                unit of "_ControlTime" otherwise (see JellyClickReciveir)
enum class Shader { Lit, Unlit, Transparent, Sky, Jelly };
// The names scene files give the values (see Reflect.h).
void Bind(ReflectEnum<Shader>& type);

// A shader and its named properties: floats, colours, vectors and textures
// (names of procedural textures, each with an offset and a scale of its
// coordinates). Property names the shaders read:
//   all but Sky: "_Color", "_MainTex"
//   Lit, Transparent, Jelly: "_DetailAlbedoMap", "_DetailStrength" (0..1, default 1),
//     "_Specular" (default 0.2), "_Shininess" (default 24),
//     "_EmissionColor" (added light, default black), "_Rim" (edge light, default 0)
//   Sky: "_SkyColor", "_HorizonColor", "_GroundColor", "_SunColor",
//     "_SunSize" (degrees), "_CloudColor", "_CloudCover" (0..1),
//     "_CloudScale", "_Rotation" (degrees about the world up axis)
//   Jelly: "_ModelOrigin", "_ImpactOrigin" (world positions, w = 0),
//     "_ControlTime", "_Wobble" (the tap's ripple height, default 0.08)
// A material is plain data; renderers share one or own a copy (see
// MeshRenderer::material()).
class Material {
public:
    explicit Material(Shader shader = Shader::Lit);
    Material(const Material& other);
    Material& operator=(const Material& other);

    Shader shader;
    std::string name;

    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property, float fallback = 0.0f) const;
    bool HasFloat(const std::string& property) const;
    void SetColor(const std::string& property, const Color& value);
    Color GetColor(const std::string& property, const Color& fallback = Color{}) const;
    bool HasColor(const std::string& property) const;
    void SetVector(const std::string& property, const Vec4& value);
    Vec4 GetVector(const std::string& property, const Vec4& fallback = Vec4(0.0f)) const;
    bool HasVector(const std::string& property) const;

    // Texture properties: a procedural texture name ("" = none) and the
    // offset and scale applied to its coordinates (uv * scale + offset).
    void SetTexture(const std::string& property, const std::string& textureName);
    std::string GetTexture(const std::string& property) const;
    bool HasTexture(const std::string& property) const;
    void SetTextureOffset(const std::string& property, const Vec2& offset);
    Vec2 GetTextureOffset(const std::string& property) const;
    void SetTextureScale(const std::string& property, const Vec2& scale);
    Vec2 GetTextureScale(const std::string& property) const;

    // Shorthands for "_Color" and "_MainTex".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    std::string mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(const std::string& textureName) { SetTexture("_MainTex", textureName); }
    Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const Vec2& o) { SetTextureOffset("_MainTex", o); }
    Vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(const Vec2& s) { SetTextureScale("_MainTex", s); }

    // Unique per material object (copies get their own), never 0; the
    // renderer sorts and batches by it.
    uint64_t id() const { return uniqueId; }

private:
    template <class V>
    struct Property {
        std::string name;
        V value;
    };
    struct TextureSlot {
        std::string name;
        std::string texture;
        Vec2 offset{0, 0};
        Vec2 scale{1, 1};
    };
    TextureSlot* FindSlot(const std::string& property);
    const TextureSlot* FindSlot(const std::string& property) const;
    TextureSlot& Slot(const std::string& property);

    std::vector<Property<float>> floats;
    std::vector<Property<Color>> colors;
    std::vector<Property<Vec4>> vectors;
    std::vector<TextureSlot> textures;
    uint64_t uniqueId;
};

}  // namespace droplet
