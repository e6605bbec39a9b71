#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace droplet {

template <class T>
class Reflect;

// Named extra properties of a material in scene data.
struct FloatProperty {
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<FloatProperty>& type);

    std::string name;
    float value = 0.0f;
};
struct ColorProperty {
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<ColorProperty>& type);

    std::string name;
    Color value;
};
struct VectorProperty {
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<VectorProperty>& type);

    std::string name;
    Vec4 value{0, 0, 0, 0};
};
struct TextureProperty {
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<TextureProperty>& type);

    std::string name;
    std::string texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
};

// A material as scene files write it (record "Material"), e.g.
//   "material": {"shader": "Lit", "color": [0.2, 0.5, 1, 1],
//                "texture": "checker", "textureScale": [4, 4],
//                "detailTexture": "noise", "floats": [{"name": "_Specular", "value": 0.6}]}
// Renderers whose data are equal share one Material (Shared()), so they
// batch together; a renderer's material() makes its own copy on first use.
struct MaterialData {
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<MaterialData>& type);

    Shader shader = Shader::Lit;
    Color color;                 // "_Color"
    std::string texture;         // "_MainTex"
    Vec2 textureScale{1, 1};
    Vec2 textureOffset{0, 0};
    std::string detailTexture;   // "_DetailAlbedoMap"
    Vec2 detailScale{1, 1};
    Vec2 detailOffset{0, 0};
    std::vector<FloatProperty> floats;
    std::vector<ColorProperty> colors;
    std::vector<VectorProperty> vectors;
    std::vector<TextureProperty> textures;

    // A fresh material with these properties.
    Material Build() const;
    // The material shared by all holders of equal data while any of them
    // keeps it (needs the "Material" record registered: RegisterPlatformTypes).
    std::shared_ptr<Material> Shared() const;
};

}  // namespace droplet
