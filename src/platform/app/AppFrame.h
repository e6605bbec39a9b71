#pragma once

namespace droplet {

class World;

// One frame of the app, around the world's frame. Every run mode (window,
// headless, driver, replay, autoplay, the web page) steps through it.
//
//   - The ad network's frame clock moves on (headless runs; real-time
//     networks ignore it), so the ad events then due are queued for the
//     game before its frame.
//   - While a full-screen ad is up the world does not step, as a phone
//     suspends the game: the input is still read, a press on the ad's
//     close button closes it, the ad's clock moves on, and the frame is
//     drawn and heard as it stood (silent: the output's gain is 0 meanwhile,
//     see AttachEngineSystems). Otherwise the world steps.
//   - The preferences save once a change has waited a few seconds
//     (PlayerPrefs::SaveIfDue on the real clock).
class AppFrame {
public:
    // rawDelta: seconds since the last frame (clamped like the world's).
    static void Step(World& world, float rawDelta);
    // Whether the world stands still under a full-screen ad.
    static bool Suspended();
};

}  // namespace droplet
