/*
 * Runs whole application frames with a full-screen ad over a small game, and checks that the ad
 * stops game time, movement and sound until its close button is pressed, and that ads are drawn on
 * top of the interface. Frames go through AppFrame::Step, not straight to the world, since that is
 * where the suspension shows. The ad network, ad screen and input are shared by the whole process,
 * so SetUp puts them into a known state and TearDown resets them. The fixture loads the
 * interstitial in advance, leaving tests only to show it.
 */
#include "platform/app/AppFrame.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ads/AdScreen.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/app/AdOverlay.h"
#include "platform/app/EngineSystems.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Screen.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiDrawList.h"
#include "platform/scene/World.h"
#include "support/engine/EngineTestTypes.h"
#include "support/engine/EngineWorld.h"
#include "support/engine/TestMover.h"

namespace droplet::test {
namespace {

// A world with a moving object and a listener, its sound through a null
// output the test can read, and the house network on the frame clock with
// a loaded interstitial (close after 3 s).
class AppFrameTest : public EngineWorld {
protected:
    void SetUp() override {
        RegisterEngineTestTypes();
        auto out = std::make_unique<NullAudioBackend>();
        // The plain pointer is taken before the unique_ptr is moved away; afterwards the test has
        // no other way to read the gain.
        output = out.get();
        AttachAudio(world(), std::move(out));
        world().CreateGameObject("Ears")->AddComponent<AudioListener>();
        mover = world().CreateGameObject("Mover")->AddComponent<TestMover>();
        // One unit per second along z, so the distance moved is also the game time in seconds.
        mover->velocity = Vec3(0, 0, 1);

        HouseAdSettings settings;
        // Every request is filled and without delay, so loading does not depend on chance or on
        // real time.
        settings.fillRate = 1.0f;
        settings.latencySeconds = 0.0f;
        MobileAds::UseNetwork(std::make_shared<HouseAdNetwork>(settings, AdClock::FrameClock));
        AdScreen::Main().Reset();
        AdScreen::Main().SetTimings(AdScreen::Timings{3.0f, 5.0f});
        InputSystem::Main().Reset();
        ad = InterstitialAd::Create("i");
        ad->LoadAd(AdRequest{});
        // Loading is finished by stepped frames and not inside LoadAd, so the check for IsLoaded
        // has to come after them.
        Frames(2);
        ASSERT_TRUE(ad->IsLoaded());
    }
    void TearDown() override {
        MobileAds::UseNetwork(nullptr);
        AdScreen::Main().Reset();
        InputSystem::Main().Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) AppFrame::Step(world(), DT);
    }
    float Z() const { return mover->transform().position().z; }
    // Press and release are fed in separate frames, so one click costs two frames. The tests have
    // to count these in their timing.
    void Click(Vec2 at) {
        InputSystem::Main().Feed(InputEvent::MouseMove(at));
        InputSystem::Main().Feed(InputEvent::MouseButton(0, true));
        Frames(1);
        InputSystem::Main().Feed(InputEvent::MouseButton(0, false));
        Frames(1);
    }

    // Not owned here: the backend was handed over in SetUp and is only watched through this
    // pointer.
    NullAudioBackend* output = nullptr;
    TestMover* mover = nullptr;
    std::shared_ptr<InterstitialAd> ad;
};

TEST_F(AppFrameTest, AFullScreenAdSuspendsTheGameAndSilencesItUntilItsCloseButtonIsPressed) {
    const double before = world().time.timeAsDouble();
    const float z = Z();
    EXPECT_EQ(output->listenerGain(), 1.0f);
    ASSERT_TRUE(ad->Show());
    Frames(120);  // two seconds under the ad
    EXPECT_TRUE(AppFrame::Suspended());
    // Exact equality: not even a fraction of a frame may reach the game clock under the ad.
    EXPECT_EQ(world().time.timeAsDouble(), before);
    EXPECT_EQ(Z(), z);
    EXPECT_EQ(output->listenerGain(), 0.0f);
    EXPECT_NEAR(AdScreen::Main().secondsShown(), 2.0f, 1e-3f);

    const Vec4 r = AdScreen::CloseButtonRect();
    // The rectangle holds x, y, width and height, so this is its centre.
    const Vec2 close(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    Click(close);  // too early: no button yet
    EXPECT_TRUE(AppFrame::Suspended());
    // Two seconds, the early click's two frames and these sixty make just over 3 s, when the
    // button is due.
    Frames(60);
    Click(Vec2(100, 100));  // beside it
    EXPECT_TRUE(AppFrame::Suspended());
    Click(close);
    EXPECT_FALSE(AppFrame::Suspended());
    Frames(60);
    // 61 and not 60: of the two frames of the closing click, one already runs the game.
    EXPECT_NEAR(world().time.timeAsDouble() - before, 61 * DT, 1e-4);
    EXPECT_GT(Z(), z + 0.9f);
    EXPECT_EQ(output->listenerGain(), 1.0f);
}

TEST_F(AppFrameTest, TheAdsAreDrawnOverTheInterface) {
    Screen::Set(1080, 1920, 440.0f);
    UiDrawList list;
    // With no ad up nothing is appended, so the same list can be used again for the banner below.
    AdOverlay::AppendTo(list);
    EXPECT_TRUE(list.items.empty());
    EXPECT_FALSE(AdOverlay::Showing());

    auto banner = BannerView::Create("b", STANDARD_BANNER, AdPosition::Bottom());
    banner->LoadAd(AdRequest{});
    banner->Show();
    Frames(1);
    AdOverlay::AppendTo(list);
    ASSERT_FALSE(list.items.empty());
    const UiQuad& strip = list.items[0].quad;
    // The strip is 960 pixels wide on a 1080 pixel screen, so centring leaves (1080 - 960) / 2 =
    // 60 on either side. A bottom banner starts at y = 0, so y grows upwards.
    EXPECT_EQ(strip.min, Vec2(60, 0));
    EXPECT_EQ(strip.max, Vec2(1020, 150));
    EXPECT_EQ(strip.color.r, banner->creative().color.r);
    auto texts = [](const UiDrawList& l) {
        std::vector<std::string> out;
        for (const UiDrawItem& item : l.items)
            if (item.kind == UiDrawItem::Kind::Text) out.push_back(item.text.text);
        return out;
    };
    const auto bannerTexts = texts(list);
    EXPECT_NE(std::find(bannerTexts.begin(), bannerTexts.end(), banner->creative().title), bannerTexts.end());

    ASSERT_TRUE(ad->Show());
    // Builds a new list on each call, because AppendTo adds to what is there and old texts would
    // otherwise remain.
    auto shown = [&] {
        UiDrawList l;
        AdOverlay::AppendTo(l);
        return l;
    };
    UiDrawList up = shown();
    // After the banner: a quad over the whole screen.
    bool covers = false;
    // Full opacity is part of the test: a translucent quad would let the game show through.
    for (const UiDrawItem& item : up.items)
        covers = covers || (item.kind == UiDrawItem::Kind::Quad && item.quad.min == Vec2(0, 0) &&
                            item.quad.max == Vec2(1080, 1920) && item.quad.color.a == 1.0f);
    EXPECT_TRUE(covers);
    auto has = [&](const UiDrawList& l, const std::string& text) {
        const auto all = texts(l);
        return std::find(all.begin(), all.end(), text) != all.end();
    };
    EXPECT_TRUE(has(up, "Close in 3"));
    EXPECT_FALSE(has(up, "X"));
    // 180 frames are the 3 s of the close delay, after which the X takes the place of the
    // countdown.
    Frames(180);
    up = shown();
    EXPECT_TRUE(has(up, "X"));
    EXPECT_FALSE(has(up, "Close in 1"));

    // Drawn: the renderer's interface draw grows by the ads' quads.
    NullRenderDevice device;
    Renderer renderer(device);
    AttachDrawing(world(), renderer);
    Frames(1);
    const int withAd = renderer.lastFrame().triangles;
    // Both ads are removed and one more frame is drawn. The game scene stays the same, so the drop
    // in triangles comes from the ads.
    AdScreen::Main().Close();
    banner->Destroy();
    Frames(1);
    EXPECT_GT(withAd, renderer.lastFrame().triangles);
}

}  // namespace
}  // namespace droplet::test
