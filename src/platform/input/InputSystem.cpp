/*
 * Queues reported events and turns them into one InputFrame snapshot per poll. Poll runs the
 * device pollers, adds due replay events, clears the per-frame flags, applies queued events in
 * order, records them, and finally derives touches and axes. Apply refuses an event that would
 * hide an earlier change in the same frame; it and everything behind it wait for the next poll. So
 * a press and release that arrive together show up in two successive frames. While a replay still
 * has events to hand out, Feed drops live input.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/InputReplay.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {

bool Ending(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

float MoveTowards(float value, float target, float step) {
    // Landing exactly on the target keeps a large step from overshooting it and swinging back and
    // forth.
    if (std::fabs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

float Smooth(float value, float raw, float deltaTime) {
    // On a change of direction the axis restarts from zero: at 0.6 with raw -1 it heads down from
    // 0, not from 0.6.
    if (raw != 0.0f && value != 0.0f && (raw > 0.0f) != (value > 0.0f)) value = 0.0f;
    float rate = raw == 0.0f ? InputSystem::AXIS_GRAVITY : InputSystem::AXIS_SENSITIVITY;
    // A negative step would move the value away from its target, hence the floor at zero.
    return MoveTowards(value, raw, rate * std::max(0.0f, deltaTime));
}

float DeadZone(float v) {
    // NaN has to stop here, since clamp would let it through and the smoothed axis would then stay
    // NaN. Values outside the dead zone are not rescaled, so the axis jumps from 0 straight to the
    // threshold.
    if (!std::isfinite(v) || std::fabs(v) < InputSystem::STICK_DEAD_ZONE) return 0.0f;
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

InputSystem& InputSystem::Main() {
    static InputSystem system;
    return system;
}

InputSystem::InputSystem() = default;
// Defined here, where the recorder and replay types are complete, as deleting them requires.
InputSystem::~InputSystem() = default;

void InputSystem::Attach(World& world) {
    // The callback refers to both this object and the world, so both must be alive whenever the
    // stage runs.
    world.stages.Set(FrameStage::PollInput, [this, &world] { Poll(world.time.deltaTime()); });
}

void InputSystem::Feed(const InputEvent& e) {
    // Apply uses these codes as array indexes without checking them. Replayed events do not pass
    // through here, but Parse has already limited their codes to the same ranges.
    switch (e.kind) {
        case InputEvent::Kind::MouseButton:
            DROPLET_ASSERT(e.code >= 0 && e.code < InputFrame::MOUSE_BUTTONS, "mouse buttons are 0, 1 and 2");
            break;
        case InputEvent::Kind::Key: DROPLET_ASSERT(e.code >= 0 && e.code < InputFrame::KEYS, "not a KeyCode"); break;
        case InputEvent::Kind::Stick:
            DROPLET_ASSERT(e.code == 0 || e.code == 1, "stick axes are 0 (Horizontal) and 1 (Vertical)");
            break;
        default: break;
    }
    if (replaying()) return;
    if (queue.size() >= MAX_QUEUED) {
        // One log line per overflow; Poll rearms it once the queue is below the limit again.
        if (!overflowLogged)
            Log::Write("input: more than " + std::to_string(MAX_QUEUED) +
                       " events waiting for a frame; dropping new ones until the queue drains");
        overflowLogged = true;
        return;
    }
    queue.push_back(e);
}

void InputSystem::AddDevicePoller(std::function<void()> poll) {
    if (poll) devicePollers.push_back(std::move(poll));
}

bool InputSystem::StartRecording(const std::string& path) {
    auto r = std::make_unique<InputRecorder>();
    // The new file is opened first, so a failure leaves a running recording in place.
    if (!r->Open(path)) return false;
    recorder = std::move(r);
    recordFrame = 0;
    return true;
}

bool InputSystem::StopRecording() {
    bool complete = !recorder || recorder->Close();
    recorder.reset();
    return complete;
}

bool InputSystem::StartReplay(const std::string& path) {
    auto r = std::make_unique<InputReplay>();
    bool ok = r->Load(path);
    // Replaced even when loading failed: the old replay ends either way, and replayCutShort can
    // still ask the new one about a bad line.
    replay = std::move(r);
    replayFrame = 0;
    return ok;
}

bool InputSystem::StartReplayText(std::string_view text, const std::string& name) {
    auto r = std::make_unique<InputReplay>();
    bool ok = r->LoadText(text, name);
    replay = std::move(r);
    replayFrame = 0;
    return ok;
}

void InputSystem::StopReplay() { replay.reset(); }

// A finished replay stays owned but no longer counts as replaying, so live input is accepted again
// after its last event is taken.
bool InputSystem::replaying() const { return replay && !replay->finished(); }

bool InputSystem::replayCutShort() const { return replay && replay->stoppedEarly(); }

// Device pollers are kept, so an attached window's gamepad goes on working after a reset.
void InputSystem::Reset() {
    current = InputFrame{};
    fingers.clear();
    stick = Vec2(0.0f);
    mouseBefore = Vec2(0.0f);
    buttonChanged = false;
    queue.clear();
    overflowLogged = false;
    StopRecording();
    StopReplay();
    unknownAxes.clear();
}

void InputSystem::Poll(float deltaTime) {
    // Events fed here still make this poll. A poller must not call AddDevicePoller, because
    // growing the vector would invalidate this loop.
    for (auto& poll : devicePollers) poll();
    if (replay) {
        std::vector<InputEvent> due;
        // Incremented first, so the first poll asks for frame 1, where recordings start.
        replay->TakeFrame(++replayFrame, due);
        queue.insert(queue.end(), due.begin(), due.end());
    }
    // Counts polls without events too, so the gaps between recorded events are kept.
    if (recorder) ++recordFrame;

    BeginFrame();
    size_t applied = 0;
    // Stops at the first refused event instead of skipping it, which preserves the order of events
    // across frames.
    while (applied < queue.size() && Apply(queue[applied])) {
        // Tagged with the frame in which the event was applied, not the one in which it arrived,
        // so a replay need not repeat the waiting.
        if (recorder) recorder->Write(recordFrame, queue[applied]);
        ++applied;
    }
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(applied));
    if (queue.size() < MAX_QUEUED) overflowLogged = false;
    if (recorder && applied > 0) recorder->Flush();
    EndFrame(deltaTime);
}

void InputSystem::BeginFrame() {
    // An ended or canceled finger stays for exactly one snapshot, so the game can see its last
    // phase, and is removed here.
    fingers.erase(std::remove_if(fingers.begin(), fingers.end(), [](const Finger& f) { return Ending(f.phase); }),
                  fingers.end());
    for (Finger& f : fingers) {
        f.previous = f.position;
        f.phase = TouchPhase::Stationary;
    }
    current.buttonDown.fill(false);
    current.buttonUp.fill(false);
    current.keyDown.fill(false);
    current.keyUp.fill(false);
    buttonChanged = false;
    mouseBefore = current.mousePosition;
}

bool InputSystem::Apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::MouseButton: {
            auto b = static_cast<size_t>(e.code);
            // A repeated press or release changes nothing, but it is consumed so that it cannot
            // block the queue.
            if (current.buttonHeld[b] == e.down) return true;
            // One change per button and frame: applying the release after a press would make the
            // button look unheld in the frame of its press.
            if (current.buttonDown[b] || current.buttonUp[b]) return false;
            current.buttonHeld[b] = e.down;
            current.mousePresent = true;
            (e.down ? current.buttonDown : current.buttonUp)[b] = true;
            buttonChanged = true;
            return true;
        }
        case InputEvent::Kind::MouseMove:
            if (e.position == current.mousePosition) return true;
            // Once a button has changed, later moves wait, so mousePosition in that frame is where
            // the click happened.
            if (buttonChanged) return false;
            current.mousePosition = e.position;
            current.mousePresent = true;
            return true;
        case InputEvent::Kind::Key: {
            auto k = static_cast<size_t>(e.code);
            if (current.keyHeld[k] == e.down) return true;
            if (current.keyDown[k] || current.keyUp[k]) return false;
            current.keyHeld[k] = e.down;
            (e.down ? current.keyDown : current.keyUp)[k] = true;
            return true;
        }
        case InputEvent::Kind::Touch: return ApplyTouch(e);
        // The last value in a frame wins. It is stored unfiltered; EndFrame applies the dead zone.
        case InputEvent::Kind::Stick: stick[e.code] = e.value; return true;
        case InputEvent::Kind::ReleaseAll: return ApplyReleaseAll();
    }
    return true;
}

bool InputSystem::ApplyTouch(const InputEvent& e) {
    Finger* f = FindFinger(e.code);
    if (Ending(e.phase)) {
        if (!f || Ending(f->phase)) return true;  // unknown or already ended: nothing to end
        // The game must see Began before the end, so a quick tap takes two frames.
        if (f->phase == TouchPhase::Began) return false;
        f->position = e.position;
        f->phase = e.phase;
        return true;
    }
    // Began, Moved or Stationary: a finger we do not know yet begins here.
    if (!f) {
        fingers.push_back({e.code, TouchPhase::Began, e.position, e.position});
        return true;
    }
    // A new finger keeps its starting position for one frame. If the id belongs to a finger that
    // just ended, the event waits until BeginFrame has removed that one.
    if (f->phase == TouchPhase::Began || Ending(f->phase)) return false;
    // The reported phase is not stored; EndFrame decides between Moved and Stationary from the
    // positions.
    f->position = e.position;
    return true;
}

bool InputSystem::ApplyReleaseAll() {
    auto any = [](const auto& flags) { return std::find(flags.begin(), flags.end(), true) != flags.end(); };
    // All refusals come before the first change, so the release is applied as a whole or not at
    // all. Anything pressed in this frame is seen down before it goes up.
    if (buttonChanged || any(current.keyDown) || any(current.keyUp)) return false;
    for (const Finger& f : fingers)
        if (f.phase == TouchPhase::Began) return false;
    for (size_t b = 0; b < current.buttonHeld.size(); ++b) {
        if (!current.buttonHeld[b]) continue;
        current.buttonHeld[b] = false;
        current.buttonUp[b] = true;
        buttonChanged = true;
    }
    for (size_t k = 0; k < current.keyHeld.size(); ++k) {
        if (!current.keyHeld[k]) continue;
        current.keyHeld[k] = false;
        current.keyUp[k] = true;
    }
    for (Finger& f : fingers)
        if (!Ending(f.phase)) f.phase = TouchPhase::Canceled;
    return true;
}

void InputSystem::EndFrame(float deltaTime) {
    current.mouseDelta = current.mousePosition - mouseBefore;

    current.touches.clear();
    for (Finger& f : fingers) {
        // Compares only the start and end of the frame: a finger that moved away and came back
        // stays Stationary with a zero delta.
        if (f.phase == TouchPhase::Stationary && f.position != f.previous) f.phase = TouchPhase::Moved;
        current.touches.push_back({f.id, f.phase, f.position, f.position - f.previous});
    }

    auto held = [this](KeyCode a, KeyCode b) {
        return current.keyHeld[static_cast<size_t>(a)] || current.keyHeld[static_cast<size_t>(b)];
    };
    // Opposite keys cancel out: D with A gives 1 - 1 = 0, and the stick then decides the axis as
    // if neither were held.
    float keyX =
        (held(KeyCode::D, KeyCode::RightArrow) ? 1.0f : 0.0f) - (held(KeyCode::A, KeyCode::LeftArrow) ? 1.0f : 0.0f);
    float keyY =
        (held(KeyCode::W, KeyCode::UpArrow) ? 1.0f : 0.0f) - (held(KeyCode::S, KeyCode::DownArrow) ? 1.0f : 0.0f);
    current.axisRaw.x = keyX != 0.0f ? keyX : DeadZone(stick.x);
    current.axisRaw.y = keyY != 0.0f ? keyY : DeadZone(stick.y);
    // Needs this frame's axisRaw as the target and the previous frame's axis as the start.
    current.axis.x = Smooth(current.axis.x, current.axisRaw.x, deltaTime);
    current.axis.y = Smooth(current.axis.y, current.axisRaw.y, deltaTime);
}

InputSystem::Finger* InputSystem::FindFinger(int id) {
    for (Finger& f : fingers)
        if (f.id == id) return &f;
    return nullptr;
}

float InputSystem::Axis(const std::string& name, bool raw) {
    if (name == "Horizontal") return raw ? current.axisRaw.x : current.axis.x;
    if (name == "Vertical") return raw ? current.axisRaw.y : current.axis.y;
    // The mouse axes are not smoothed, so raw makes no difference to them.
    if (name == "Mouse X") return current.mouseDelta.x * MOUSE_AXIS_SCALE;
    if (name == "Mouse Y") return current.mouseDelta.y * MOUSE_AXIS_SCALE;
    // The insert succeeds only for a name not seen since the last Reset, which keeps a query
    // repeated each frame from flooding the log.
    if (unknownAxes.insert(name).second)
        Log::Write("Input: no axis named '" + name + "' (Horizontal, Vertical, Mouse X, Mouse Y); it reads 0");
    return 0.0f;
}

}  // namespace droplet
