#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace droplet {

enum class FrameStage;

// Where a world's frames spend their time, for `--stats`: each frame's wall
// time split into logic (time, input, Starts, timed calls, Update,
// routines, LateUpdate, destroys, scene loads: all that is not a stage
// below), physics, animation, interface, audio and rendering. Keeps the
// last MAX_FRAMES frames. The world feeds it (World::Step, FrameStages::Run)
// when its stages have one.
class FrameProfile {
public:
    enum class Part { Logic, Physics, Animation, Interface, Audio, Rendering };
    static constexpr size_t PARTS = 6;
    static constexpr size_t MAX_FRAMES = 36000;  // ten minutes at 60 frames a second
    static const char* Name(Part part);

    // The stage's system took seconds of the frame in hand.
    void AddStage(FrameStage stage, double seconds);
    // The frame in hand took seconds in all; logic is what its stages did not.
    void EndFrame(double seconds);

    // Frames kept.
    size_t frames() const { return count; }
    // Median, 99th percentile (nearest rank), worst and mean of the frame
    // time and of each part, in milliseconds: a header line, then one line
    // for "frame" and one per part, e.g.
    //   frame time over 600 frames (ms): median 99% worst mean
    //   frame      0.0123 0.0301 0.2510 0.0131
    //   logic      ...
    std::string Text() const;

private:
    // Microseconds: the frame, then each part.
    using Sample = std::array<float, PARTS + 1>;
    std::array<double, PARTS> current{};
    std::vector<Sample> samples;
    size_t next = 0;
    size_t count = 0;
};

}  // namespace droplet
