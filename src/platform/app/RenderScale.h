#pragma once

namespace droplet {

// How much of the screen's pixel density the game draws at, adapted to the
// frames' lengths: a slow device draws fewer pixels and holds its
// frame-rate target. The window backend feeds it every frame's length and
// sizes the drawing buffer by scale() (Screen::SetDrawingBuffer); the
// screen the game measures, lays out on and reads touches in keeps its
// size, so the game plays the same at every scale.
//
// Frames are judged in windows of WINDOW_FRAMES, or of WINDOW_SECONDS when
// that comes first (a device at a few frames a second is judged as soon).
// A window whose median frame runs longer than SLOW of the target period
// lowers the scale by a STEP, two when it runs over twice the period (not
// below MIN_SCALE). Raising needs room: the median within FAST of
// the period for a run of windows, which starts at RAISE_WINDOWS and
// doubles (up to MAX_RAISE_WINDOWS) each time a raise had to be taken back
// in the window after it, so the scale does not swing between two steps,
// and halves back each time one holds.
// The window after a change is not judged (the new size settles), nor are
// frames over SKIP_SECONDS (the page was hidden, a hitch).
//
// Multisampling (smoothed edges) is the top rung when the device starts
// with it: a slow window turns it off before the scale comes down, and it
// comes back last, once the full density has room. A software renderer
// spends most of a frame on the extra samples.
class RenderScale {
public:
    static constexpr int WINDOW_FRAMES = 20;
    static constexpr float WINDOW_SECONDS = 0.5f;
    static constexpr float SLOW = 1.25f;
    static constexpr float FAST = 1.08f;
    static constexpr float STEP = 0.125f;
    static constexpr float MIN_SCALE = 0.375f;
    static constexpr int RAISE_WINDOWS = 4;
    static constexpr int MAX_RAISE_WINDOWS = 32;
    static constexpr float SKIP_SECONDS = 1.0f;

    // Without multisampling unless a device that draws with it says so,
    // before the first frame.
    RenderScale() = default;
    explicit RenderScale(bool multisampleAtFirst) : smooth(multisampleAtFirst), smoothRung(multisampleAtFirst) {}

    // One frame of seconds at a frame-rate target of targetFps (0 or less:
    // no target, the scale stays). True when the scale or the
    // multisampling changed.
    bool Frame(float seconds, int targetFps);
    // 1: the full density; down to MIN_SCALE.
    float scale() const { return current; }
    // Whether frames draw with multisampling now.
    bool multisample() const { return smooth; }

private:
    void Judge(float median, float period);

    bool Lower(float median, float period);
    void Raise();

    float current = 1.0f;
    bool smooth = false;
    bool smoothRung = false;  // the device may multisample at all
    float frames[WINDOW_FRAMES] = {};
    int count = 0;
    float windowSeconds = 0.0f;
    bool settling = false;
    int roomyWindows = 0;
    int raiseWindows = RAISE_WINDOWS;
    bool justRaised = false;
    bool changed = false;
};

}  // namespace droplet
