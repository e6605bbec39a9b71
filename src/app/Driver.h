#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace droplet {

class World;

// Where a driver script's input goes (scripted input in headless runs, the
// same events on top of the window's in windowed runs).
class DriverInput {
public:
    virtual ~DriverInput() = default;
    virtual void MouseDown(Vec2 position) = 0;
    virtual void MouseMove(Vec2 position) = 0;
    virtual void MouseUp(Vec2 position) = 0;
    // phase: began, moved, stationary, ended or cancelled.
    virtual bool Touch(int id, const std::string& phase, Vec2 position) = 0;
    // Returns false for a key name it does not know.
    virtual bool Key(const std::string& name, bool down) = 0;
};

// Runs a line-based script against a running scene and prints what its
// queries read (see the README's "Driving a scene"). Exit codes: 0 when every
// line ran and every expectation held, 1 when an expectation failed, 2 for an
// unknown command or path or a malformed line (the message names the line).
//
// Every line is bounded: at most MAX_LINE_BYTES, step at most MAX_STEP_FRAMES
// frames, seconds at most MAX_SECONDS, pixel coordinates within
// +-MAX_PIXEL, touch ids in 32-bit range; a script file is at most
// MAX_SCRIPT_BYTES.
class Driver {
public:
    static constexpr size_t MAX_SCRIPT_BYTES = size_t(1) << 20;
    static constexpr size_t MAX_LINE_BYTES = 4096;
    static constexpr long MAX_STEP_FRAMES = 36000;  // ten minutes at 60 frames a second
    static constexpr double MAX_SECONDS = 600.0;
    static constexpr double MAX_PIXEL = 1e6;

    // step runs one frame; input may be null (input commands then fail).
    Driver(World& world, std::function<void()> step, DriverInput* input, std::FILE* out);

    int Run(const std::string& script, const std::string& label);

    // How a value prints: true/false, integers, floats in shortest
    // round-trip form, vectors as (x, y, z), text as it stands.
    static std::string Text(const nlohmann::json& value);
    // Reads a value written in a script: true/false, a number, (x, y, z) or
    // text (optionally in double quotes).
    static nlohmann::json Parse(const std::string& text);

private:
    int RunLine(const std::string& line, std::string& error);
    void Steps(int frames);
    // Advances the script's clock by seconds and runs frames (at least one
    // when seconds > 0) until the world has reached it, so the rounding to
    // whole frames never adds up over a script. Frames under a full-screen
    // ad, whose game clock stands still, count with their frame time.
    void Seconds(double seconds);

    World& world;
    std::function<void()> step;
    DriverInput* input;
    std::FILE* out;
    LogCapture log;
    size_t logShown = 0;
    // The game time the script has asked for so far: `seconds` adds to it,
    // a swipe counts as SWIPE_SECONDS, `step` brings it up to the world.
    double clock = 0;
};

}  // namespace droplet
