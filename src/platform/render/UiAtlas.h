#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Font.h"
#include "platform/render/TextureImage.h"

namespace droplet {

// Where a sprite sits in the interface atlas.
struct SpriteRect {
    Vec2 uvMin{0, 0};
    Vec2 uvMax{0, 0};
    int width = 0;   // texels
    int height = 0;
    int border = 0;  // nine-slice border, texels (0: stretch)
};

// One texture holding every UI sprite of the texture library (those marked
// sprite) and the baked font, so that a whole interface is one draw call.
class UiAtlas {
public:
    static constexpr int SIZE = 1024;

    // Packs the sprites at the top and bakes the font (if fontPath names a
    // readable TTF) into the rest. The font is kept in font().
    void Build(const std::string& fontPath);
    const TextureImage& image() const { return picture; }
    // A sprite by texture name, or null.
    const SpriteRect* Find(const std::string& name) const;
    // The centre of the "white" sprite: plain colour.
    Vec2 whiteUv() const { return white; }
    const std::shared_ptr<Font>& font() const { return fontPtr; }

private:
    TextureImage picture;
    std::map<std::string, SpriteRect> sprites;
    Vec2 white{0, 0};
    std::shared_ptr<Font> fontPtr;
};

}  // namespace droplet
