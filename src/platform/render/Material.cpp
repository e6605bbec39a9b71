/*
 * Stores a material's properties by name, in one list for each kind of value, and hands out
 * material ids. Setters overwrite the entry of that name or append one, so a list holds a name
 * once. Lookups walk the list and return a default for a missing name without adding it. A
 * texture's name, offset and scale share one slot, made by whichever setter touches it first.
 */
#include "platform/render/Material.h"

#include "platform/scene/Reflect.h"

namespace droplet {

namespace {
uint64_t NextMaterialId() {
    static uint64_t next = 0;
    // Incremented before it is returned, so the first id is 1 and 0 is never handed out.
    return ++next;
}

template <class List, class V>
void Put(List& list, const std::string& name, const V& value) {
    for (auto& p : list)
        if (p.name == name) {
            p.value = value;
            return;
        }
    list.push_back({name, value});
}

// The pointer aims into the vector itself, so it holds only until an entry is next appended.
template <class List>
auto Find(const List& list, const std::string& name) -> decltype(&list[0]) {
    for (auto& p : list)
        if (p.name == name) return &p;
    return nullptr;
}
}  // namespace

Material::Material(Shader kind) : shader(kind), uniqueId(NextMaterialId()) {}

// Copies everything but the id: with an id of its own, the copy is not batched with its source,
// and the two can be changed apart.
Material::Material(const Material& other)
    : shader(other.shader),
      name(other.name),
      floats(other.floats),
      colors(other.colors),
      vectors(other.vectors),
      textures(other.textures),
      uniqueId(NextMaterialId()) {}

// Takes over the shader, name and properties but leaves uniqueId alone, so the object keeps its
// identity for whoever sorts by id.
Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    shader = other.shader;
    name = other.name;
    floats = other.floats;
    colors = other.colors;
    vectors = other.vectors;
    textures = other.textures;
    return *this;
}

void Material::SetFloat(const std::string& property, float value) { Put(floats, property, value); }
float Material::GetFloat(const std::string& property, float fallback) const {
    auto* p = Find(floats, property);
    return p ? p->value : fallback;
}
bool Material::HasFloat(const std::string& property) const { return Find(floats, property) != nullptr; }

void Material::SetColor(const std::string& property, const Color& value) { Put(colors, property, value); }
Color Material::GetColor(const std::string& property, const Color& fallback) const {
    auto* p = Find(colors, property);
    return p ? p->value : fallback;
}
bool Material::HasColor(const std::string& property) const { return Find(colors, property) != nullptr; }

void Material::SetVector(const std::string& property, const Vec4& value) { Put(vectors, property, value); }
Vec4 Material::GetVector(const std::string& property, const Vec4& fallback) const {
    auto* p = Find(vectors, property);
    return p ? p->value : fallback;
}
bool Material::HasVector(const std::string& property) const { return Find(vectors, property) != nullptr; }

Material::TextureSlot* Material::FindSlot(const std::string& property) {
    for (auto& t : textures)
        if (t.name == property) return &t;
    return nullptr;
}
const Material::TextureSlot* Material::FindSlot(const std::string& property) const {
    for (auto& t : textures)
        if (t.name == property) return &t;
    return nullptr;
}
// Offset or scale may be set before the texture, as a new slot starts with no texture, offset 0
// and scale 1. The reference holds until the next slot is appended.
Material::TextureSlot& Material::Slot(const std::string& property) {
    if (TextureSlot* t = FindSlot(property)) return *t;
    textures.push_back({property, "", Vec2(0.0f), Vec2(1.0f)});
    return textures.back();
}

void Material::SetTexture(const std::string& property, const std::string& textureName) {
    Slot(property).texture = textureName;
}
std::string Material::GetTexture(const std::string& property) const {
    const TextureSlot* t = FindSlot(property);
    return t ? t->texture : std::string();
}
bool Material::HasTexture(const std::string& property) const {
    const TextureSlot* t = FindSlot(property);
    // A slot made just by setting an offset or scale has an empty texture name and counts as no
    // texture.
    return t && !t->texture.empty();
}
void Material::SetTextureOffset(const std::string& property, const Vec2& offset) { Slot(property).offset = offset; }
Vec2 Material::GetTextureOffset(const std::string& property) const {
    const TextureSlot* t = FindSlot(property);
    return t ? t->offset : Vec2(0.0f);
}
void Material::SetTextureScale(const std::string& property, const Vec2& scale) { Slot(property).scale = scale; }
Vec2 Material::GetTextureScale(const std::string& property) const {
    const TextureSlot* t = FindSlot(property);
    return t ? t->scale : Vec2(1.0f);
}

void Bind(ReflectEnum<Shader>& type) {
    DROPLET_VALUE(Lit);
    DROPLET_VALUE(Unlit);
    DROPLET_VALUE(Transparent);
    DROPLET_VALUE(Sky);
    DROPLET_VALUE(Jelly);
}

}  // namespace droplet
