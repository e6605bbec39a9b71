#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"

namespace droplet {

class World;
class InputRecorder;
class InputReplay;

// What Input reads during one frame.
struct InputFrame {
    static constexpr int MOUSE_BUTTONS = 3;
    static constexpr int KEYS = static_cast<int>(KeyCode::Count);

    std::array<bool, MOUSE_BUTTONS> buttonHeld{};
    std::array<bool, MOUSE_BUTTONS> buttonDown{};
    std::array<bool, MOUSE_BUTTONS> buttonUp{};
    Vec2 mousePosition{0, 0};  // pixels, origin bottom-left
    Vec2 mouseDelta{0, 0};     // pixels moved since the previous frame
    bool mousePresent = false;  // a mouse has moved or pressed since the last Reset
    std::array<bool, KEYS> keyHeld{};
    std::array<bool, KEYS> keyDown{};
    std::array<bool, KEYS> keyUp{};
    std::vector<Touch> touches;  // in the order the fingers went down
    Vec2 axisRaw{0, 0};          // Horizontal, Vertical
    Vec2 axis{0, 0};             // the same, smoothed
};

// Turns what the backends report into one snapshot per frame.
//
// Backends (GLFW window, browser, ScriptedInput) call Feed at any time;
// events queue and apply in arrival order when the world's poll-input stage
// runs Poll. A control changes at most once per frame: the first event that
// would change a button, key or finger a second time in the same frame (a
// press and release inside one frame, a finger that begins and ends) waits,
// with every event after it, for the next frame. So a click inside one frame
// reads down (and held) in that frame and up in the next, and a press
// reports the position it happened at: mouse moves after a button change
// wait for the next frame too.
//
// Touches: a finger reads Began in its first frame, then Moved or
// Stationary (no movement this frame) each frame, then Ended or Canceled for
// exactly one frame, after which it is gone.
//
// Axes: "Horizontal" is D / right arrow minus A / left arrow, "Vertical" W /
// up minus S / down; while no such key is held the gamepad's left stick
// gives the raw value (dead zone STICK_DEAD_ZONE). GetAxis moves toward the
// raw value at AXIS_SENSITIVITY per second (AXIS_GRAVITY back to 0), and
// snaps to 0 first when the direction reverses. "Mouse X" / "Mouse Y" are
// the pixels moved this frame times MOUSE_AXIS_SCALE, raw and smoothed alike.
//
// One input system serves the process (Main): Input reads it and the
// backends feed it. Recording writes every applied event, tagged with the
// frame it applied in; a replay feeds them back at the same frames and,
// while it has events left, live input is ignored.
class InputSystem {
public:
    static constexpr float MOUSE_AXIS_SCALE = 0.1f;
    static constexpr float AXIS_SENSITIVITY = 3.0f;
    static constexpr float AXIS_GRAVITY = 3.0f;
    static constexpr float STICK_DEAD_ZONE = 0.19f;
    // Events beyond this many waiting are dropped (with one log line).
    static constexpr size_t MAX_QUEUED = 4096;

    static InputSystem& Main();

    InputSystem();
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Makes the world's poll-input stage take this system's snapshot. The
    // app calls it once per world, tests in their set-up.
    void Attach(World& world);
    // Takes the next snapshot: runs the device pollers, adds the replay's
    // events of this frame, applies the queue. deltaTime (seconds) drives
    // axis smoothing.
    void Poll(float deltaTime);

    // A backend's event (live input). Ignored while a replay is playing.
    void Feed(const InputEvent& event);
    // Called at the start of every Poll, before the queue is applied, for
    // devices that must be asked (gamepads). Stays until the process ends.
    void AddDevicePoller(std::function<void()> poll);

    // Starts writing applied events to path (the first frame after this call
    // is frame 1). False, with one log line, when the file cannot be written.
    bool StartRecording(const std::string& path);
    // Ends the recording; false when some of it could not be written (the
    // recorder logged why). True when nothing was recording.
    bool StopRecording();
    // Starts playing a recording from the next frame on (frame 1). False,
    // logged, when nothing can be played; a bad line later in the file is
    // logged and cuts the replay short but still returns true.
    bool StartReplay(const std::string& path);
    bool StartReplayText(std::string_view text, const std::string& name);
    void StopReplay();
    // A replay is loaded and has events left to feed.
    bool replaying() const;
    // A bad line cut the loaded replay short (it was logged).
    bool replayCutShort() const;

    // Back to no input at all: snapshot, held state, queue, recording and
    // replay cleared. Device pollers stay. For tests and a fresh run.
    void Reset();

    // This frame's snapshot.
    const InputFrame& frame() const { return current; }
    // An axis by name; unknown names read 0 and are logged once each.
    float Axis(const std::string& name, bool raw);

private:
    struct Finger {
        int id = 0;
        TouchPhase phase = TouchPhase::Began;  // this frame's phase
        Vec2 position{0, 0};
        Vec2 previous{0, 0};  // position at the end of the previous frame
    };

    void BeginFrame();
    // Applies one event; false when it must wait for the next frame.
    bool Apply(const InputEvent& e);
    bool ApplyTouch(const InputEvent& e);
    bool ApplyReleaseAll();
    void EndFrame(float deltaTime);
    Finger* FindFinger(int id);

    InputFrame current;
    std::vector<Finger> fingers;
    Vec2 stick{0, 0};
    Vec2 mouseBefore{0, 0};      // the mouse position at the end of the previous frame
    bool buttonChanged = false;  // some mouse button changed this frame
    std::vector<InputEvent> queue;
    bool overflowLogged = false;
    std::vector<std::function<void()>> devicePollers;
    std::unique_ptr<InputRecorder> recorder;
    uint64_t recordFrame = 0;
    std::unique_ptr<InputReplay> replay;
    uint64_t replayFrame = 0;
    std::unordered_set<std::string> unknownAxes;
};

}  // namespace droplet
