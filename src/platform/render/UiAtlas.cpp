#include "platform/render/UiAtlas.h"

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/TextureLibrary.h"

namespace droplet {

namespace {
constexpr int PAD = 4;  // texels between sprites; the outer two repeat the edge
}

void UiAtlas::Build(const std::string& fontPath) {
    // Work top-down (row 0 at the top) in the picture, whose rows run
    // bottom to top: one atlas-sized buffer, not a second one to flip.
    picture.rgba.assign(static_cast<size_t>(SIZE) * SIZE * 4, 0);
    auto texel = [&](int x, int y) { return &picture.rgba[(static_cast<size_t>(SIZE - 1 - y) * SIZE + x) * 4]; };
    sprites.clear();

    // A texel of plain white is always there, for untextured quads.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) std::fill(texel(x, y), texel(x, y) + 4, 255);
    white = Vec2(2.0f / SIZE, 1.0f - 2.0f / SIZE);

    struct Item {
        std::string name;
        std::shared_ptr<const TextureImage> image;
    };
    std::vector<Item> items;
    for (const std::string& name : TextureLibrary::Names()) {
        auto image = TextureLibrary::Get(name);
        if (image && image->sprite && image->width <= 256 && image->height <= 256) items.push_back({name, image});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.image->height > b.image->height; });

    // Shelf packing from the top-left, after the white block.
    int x = 4 + PAD, y = 0, shelf = 4;
    for (const Item& item : items) {
        const TextureImage& img = *item.image;
        if (x + img.width + PAD > SIZE) {
            x = 0;
            y += shelf + PAD;
            shelf = 0;
        }
        if (y + img.height > SIZE / 2) {
            Log::Write("UiAtlas: no room for sprite '" + item.name + "'");
            continue;
        }
        // Copy with the edge repeated into half the padding, so that
        // filtering never reaches a neighbour.
        for (int sy = -PAD / 2; sy < img.height + PAD / 2; ++sy)
            for (int sx = -PAD / 2; sx < img.width + PAD / 2; ++sx) {
                int dx = x + sx, dy = y + sy;
                if (dx < 0 || dy < 0 || dx >= SIZE || dy >= SIZE) continue;
                int cx = std::clamp(sx, 0, img.width - 1);
                int cy = std::clamp(sy, 0, img.height - 1);
                // The image's rows run bottom to top; the atlas is top-down here.
                const uint8_t* src = img.At(cx, img.height - 1 - cy);
                std::copy(src, src + 4, texel(dx, dy));
            }
        SpriteRect r;
        r.width = img.width;
        r.height = img.height;
        r.border = img.border;
        r.uvMin = Vec2(static_cast<float>(x) / SIZE, 1.0f - static_cast<float>(y + img.height) / SIZE);
        r.uvMax = Vec2(static_cast<float>(x + img.width) / SIZE, 1.0f - static_cast<float>(y) / SIZE);
        sprites[item.name] = r;
        x += img.width + PAD;
        shelf = std::max(shelf, img.height);
    }
    int fontTop = y + shelf + PAD;

    // The font fills the space below the sprites, as white with coverage alpha.
    fontPtr.reset();
    auto font = std::make_shared<Font>();
    if (!fontPath.empty() && font->LoadFile(fontPath, SIZE, SIZE - fontTop)) {
        font->SetAtlasPlacement(0, fontTop, SIZE, SIZE);
        const auto& cov = font->coverage();
        for (int fy = 0; fy < font->height(); ++fy)
            for (int fx = 0; fx < font->width(); ++fx) {
                uint8_t* t = texel(fx, fontTop + fy);
                t[0] = t[1] = t[2] = 255;
                t[3] = cov[static_cast<size_t>(fy) * font->width() + fx];
            }
        fontPtr = font;
    }

    picture.width = SIZE;
    picture.height = SIZE;
    picture.repeat = false;
    picture.smooth = true;
}

const SpriteRect* UiAtlas::Find(const std::string& name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
}

}  // namespace droplet
