// The interface's icons of src/content: each a clear-cornered white shape
// that the interface atlas packs beside the font.
#include <gtest/gtest.h>

#include <string>

#include "content/ProceduralIcons.h"
#include "content/RenderContent.h"
#include "platform/core/Log.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/UiAtlas.h"

namespace droplet::test {
namespace {

// The share of texels that are more than half covered.
float Covered(const TextureImage& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += img.At(x, y)[3] > 127 ? 1 : 0;
    return static_cast<float>(n) / static_cast<float>(img.width * img.height);
}

TEST(IconContentTest, EveryIconIsAWhiteShapeOnAClearSquare) {
    for (const std::string& name : ProceduralIcons::Names()) {
        TextureImage img = ProceduralIcons::Make(name);
        ASSERT_TRUE(img.Valid()) << name;
        EXPECT_TRUE(img.sprite) << name;
        EXPECT_EQ(img.width, ProceduralIcons::SIZE) << name;
        const float covered = Covered(img);
        EXPECT_GT(covered, 0.05f) << name << " draws next to nothing";
        // Icons leave most of their square clear; a tile fills it but for its cut-out.
        const bool tile = name.rfind("tile_", 0) == 0;
        EXPECT_LT(covered, tile ? 0.9f : 0.6f) << name << " fills its square";
        for (auto [x, y] : {std::pair{0, 0}, {img.width - 1, 0}, {0, img.height - 1}, {img.width - 1, img.height - 1}})
            EXPECT_EQ(img.At(x, y)[3], 0) << name << " corner " << x << "," << y;
        EXPECT_EQ(img.At(img.width / 3, img.height / 3)[0], 255) << name << " is white";
    }
    EXPECT_FALSE(ProceduralIcons::Make("icon_nothing").Valid());
}

TEST(IconContentTest, TheAtlasHoldsEveryIconAndStillBakesTheFont) {
    RegisterRenderContent();
    LogCapture log;
    UiAtlas atlas;
    atlas.Build(DROPLET_TEST_ASSETS "/fonts/DejaVuSans.ttf");
    for (const std::string& name : ProceduralIcons::Names()) EXPECT_NE(atlas.Find(name), nullptr) << name;
    ASSERT_NE(atlas.font(), nullptr);
    EXPECT_TRUE(atlas.font()->loaded());
    EXPECT_FALSE(log.Contains("no room")) << log.Lines().front();
}

// The spinner's ring fades from its head to its tail, so that it reads as
// turning.
TEST(IconContentTest, TheLoadingRingFadesTowardsItsTail) {
    TextureImage img = ProceduralIcons::Make("icon_loading");
    const int n = img.width;
    const int head = img.At(n / 2, static_cast<int>(0.12f * n))[3];  // the bottom of the ring
    const int middle = img.At(static_cast<int>(0.12f * n), n / 2)[3];  // the left
    const int tail = img.At(n / 2 + static_cast<int>(0.38f * n * 0.7071f), n / 2 + static_cast<int>(0.38f * n * 0.7071f))[3];
    EXPECT_GT(head, middle);
    EXPECT_GT(middle, tail);
    EXPECT_EQ(img.At(n * 7 / 8, n / 8)[3], 0) << "the open quarter, bottom right";
}

}  // namespace
}  // namespace droplet::test
