#pragma once
#include "platform/core/Math.h"

namespace droplet {

// The screen (window or browser canvas) the game draws to, in pixels. The
// window backend sets it; headless runs keep a phone-shaped 1080 x 1920 at
// 440 dpi unless a test sets another size.
class Screen {
public:
    static int width() { return w; }
    static int height() { return h; }
    static float dpi() { return dotsPerInch; }
    // The part of the screen free of notches and rounded corners, pixels,
    // origin bottom-left: {x, y, width, height}.
    static Vec4 safeArea() { return safe; }
    // The main display's native resolution (the window may be smaller).
    static Vec2 nativeSize() { return native; }
    // The drawing buffer the frame is drawn into, pixels: the screen's size,
    // or less when the backend draws fewer pixels than the screen has (a
    // render scale below 1) and the page stretches them. Everything the game
    // measures (layout, touches, cameras) is in screen pixels all the same.
    static int drawingWidth() { return drawW; }
    static int drawingHeight() { return drawH; }

    // Set by the backend (or a test). A safe area of zero size means the
    // whole screen.
    static void Set(int width, int height, float dpi, Vec4 safeArea = Vec4(0.0f));
    static void SetNativeSize(Vec2 size) { native = size; }
    // After Set (which makes the buffer the screen's size).
    static void SetDrawingBuffer(int width, int height);

    // The safe area of a width x height screen that insets (left, top,
    // right, bottom, pixels; negatives count as 0) keep clear of, as
    // safeArea() gives it; zero size (the whole screen) when they leave
    // nothing.
    static Vec4 InsetArea(int width, int height, Vec4 insets);

    // A point measured from the top-left corner of a view of viewSize
    // (window coordinates or CSS pixels, which on dense displays are larger
    // than pixels) as screen pixels, origin bottom-left. Input backends use it.
    static Vec2 PixelsFromTopLeft(Vec2 point, Vec2 viewSize);

private:
    static inline int w = 1080;
    static inline int h = 1920;
    static inline int drawW = 1080;
    static inline int drawH = 1920;
    static inline float dotsPerInch = 440.0f;
    static inline Vec4 safe{0, 0, 1080, 1920};
    static inline Vec2 native{1080, 1920};
};

}  // namespace droplet
