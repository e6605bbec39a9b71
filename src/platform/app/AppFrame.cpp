#include "platform/app/AppFrame.h"

#include <algorithm>
#include <chrono>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/MobileAds.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {

double RealSeconds() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A suspended frame: the ad takes the input and the clock; the world is
// drawn as it stands.
void SuspendedFrame(World& world, float dt) {
    AdScreen& ads = AdScreen::Main();
    InputSystem& input = InputSystem::Main();
    input.Poll(dt);
    ads.Advance(dt);
    const InputFrame& frame = input.frame();
    if (frame.buttonDown[0]) ads.Press(frame.mousePosition);
    for (const Touch& touch : frame.touches)
        if (touch.phase == TouchPhase::Began && ads.FullScreenUp()) ads.Press(touch.position);
    World::Lock lock(world);
    world.stages.Run(FrameStage::PresentInterface);
    world.stages.Run(FrameStage::PresentRender);
    world.stages.Run(FrameStage::PresentAudio);
}

}  // namespace

bool AppFrame::Suspended() { return AdScreen::Main().FullScreenUp(); }

void AppFrame::Step(World& world, float rawDelta) {
    const float dt = std::clamp(rawDelta, 0.0f, Time::MAX_DELTA);
    MobileAds::network().AdvanceFrameClock(dt);
    if (Suspended()) {
        SuspendedFrame(world, dt);
    } else {
        world.Step(rawDelta);
        // Banners that appeared in the frame; an ad put up in it starts its
        // clock at the next frame.
        AdScreen::Main().Advance(0.0f);
    }
    PlayerPrefs::SaveIfDue(RealSeconds());
}

}  // namespace droplet
