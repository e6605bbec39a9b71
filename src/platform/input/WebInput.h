#pragma once

namespace droplet {

#ifdef __EMSCRIPTEN__
// Web builds only. Feeds the process's input system from the browser:
// touches on the canvas (touchstart / touchmove / touchend / touchcancel,
// with their phases), the mouse on the canvas (releases anywhere on the
// page), the keys Input knows on the page, window blur (everything held is
// released) and the first gamepad, polled at every input poll. As on a
// phone, the first finger down also drives mouse button 0 and the mouse
// position, so code written for the mouse works with a finger; the browser's
// own mouse emulation of touches is suppressed so nothing arrives twice.
// The web entry point calls it once, with the canvas's CSS selector, after
// Screen::Set has the canvas's pixel size. Never call it from a node run.
void AttachWebInput(const char* canvasSelector = "#canvas");
#endif

}  // namespace droplet
