/*
 * Turns the material record of scene files into Material objects, fresh or shared. Shared writes
 * the record as JSON text and looks that up in a table, calling Build only if no living material
 * has the same text. The table holds weak pointers, so it does not keep a material alive once its
 * holders let go.
 */
#include "platform/render/MaterialData.h"

#include <map>

#include "platform/scene/Reflect.h"

namespace droplet {

Material MaterialData::Build() const {
    Material m(shader);
    m.SetColor("_Color", color);
    if (!texture.empty()) m.SetTexture("_MainTex", texture);
    m.SetTextureScale("_MainTex", textureScale);
    m.SetTextureOffset("_MainTex", textureOffset);
    // Without a detail texture its scale and offset are dropped, whereas "_MainTex" gets its slot
    // even with no texture.
    if (!detailTexture.empty()) {
        m.SetTexture("_DetailAlbedoMap", detailTexture);
        m.SetTextureScale("_DetailAlbedoMap", detailScale);
        m.SetTextureOffset("_DetailAlbedoMap", detailOffset);
    }
    // The named lists come last and win over the fields above: a colors entry named "_Color"
    // replaces color.
    for (const auto& f : floats) m.SetFloat(f.name, f.value);
    for (const auto& c : colors) m.SetColor(c.name, c.value);
    for (const auto& v : vectors) m.SetVector(v.name, v.value);
    for (const auto& t : textures) {
        m.SetTexture(t.name, t.texture);
        m.SetTextureOffset(t.name, t.offset);
        m.SetTextureScale(t.name, t.scale);
    }
    return m;
}

std::shared_ptr<Material> MaterialData::Shared() const {
    static std::map<std::string, std::weak_ptr<Material>> cache;
    // Invalid UTF-8 is replaced in the key, where the default handler would throw.
    std::string key = Codec<MaterialData>::Write(*this).dump(-1, ' ', false, Json::error_handler_t::replace);
    auto& slot = cache[key];
    if (auto alive = slot.lock()) return alive;
    // Drop dead entries now and then so the table stays small.
    if (cache.size() > 256)
        for (auto it = cache.begin(); it != cache.end();) it = it->second.expired() ? cache.erase(it) : std::next(it);
    auto made = std::make_shared<Material>(Build());
    // Looks the key up again, since the sweep above may have erased the still empty entry that
    // slot refers to.
    cache[key] = made;
    return made;
}

void FloatProperty::Bind(Reflect<FloatProperty>& type) {
    DROPLET_FIELD(name);
    DROPLET_FIELD(value);
}

void ColorProperty::Bind(Reflect<ColorProperty>& type) {
    DROPLET_FIELD(name);
    DROPLET_FIELD(value);
}

void VectorProperty::Bind(Reflect<VectorProperty>& type) {
    DROPLET_FIELD(name);
    DROPLET_FIELD(value);
}

void TextureProperty::Bind(Reflect<TextureProperty>& type) {
    DROPLET_FIELD(name);
    DROPLET_FIELD(texture);
    DROPLET_FIELD(offset);
    DROPLET_FIELD(scale);
}

void MaterialData::Bind(Reflect<MaterialData>& type) {
    DROPLET_FIELD(shader);
    DROPLET_FIELD(color);
    DROPLET_FIELD(texture);
    DROPLET_FIELD(textureScale);
    DROPLET_FIELD(textureOffset);
    DROPLET_FIELD(detailTexture);
    DROPLET_FIELD(detailScale);
    DROPLET_FIELD(detailOffset);
    DROPLET_FIELD(floats);
    DROPLET_FIELD(colors);
    DROPLET_FIELD(vectors);
    DROPLET_FIELD(textures);
}

}  // namespace droplet
