#pragma once

struct GLFWwindow;

namespace droplet {

// Native builds only. Feeds the process's input system from a GLFW window:
// installs mouse-button, cursor-position and key callbacks on it (callbacks
// installed before this call are kept and still called), and polls the
// first connected gamepad's left stick and d-pad at every input poll. The
// window code calls it once after creating the window and keeps
// Screen::Set up to date, which the cursor conversion reads (GLFW's
// top-left window coordinates become pixels with the origin bottom-left).
// Focus loss is the window code's to report: InputSystem::Feed(
// InputEvent::ReleaseAll()).
void AttachGlfwInput(GLFWwindow* window);

}  // namespace droplet
