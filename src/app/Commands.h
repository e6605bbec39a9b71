#pragma once
#include <memory>

#include "app/CommandLine.h"

namespace droplet {

class World;

// The droplet command's modes. Each returns the process exit code.
class Commands {
public:
    // Runs a scene without window or sound for opts.frames frames at the
    // fixed frame time and prints the state hash; with opts.stats also the
    // draw calls and triangles the null renderer counted. A caller that ends
    // the program next may take the world in `left` instead of having it torn
    // down (after a finished run only; it is not to be used again).
    static int Headless(const Options& opts, std::unique_ptr<World>* left = nullptr);
    // Runs a scene in real time, paced to the frame-rate target, and prints
    // the state hash when opts.frames have run.
    static int RealTime(const Options& opts);
    // Plays a scene in a window (natively GLFW + OpenGL ES 3.0; on the web
    // page the canvas) until it closes, the game quits or opts.frames have
    // run; then writes opts.screenshot, prints the draw-call stats with
    // opts.stats, and the state hash. On the web page it does not return.
    static int Window(const Options& opts);
    // Runs the driver script opts.drive against the scene, headless.
    static int Drive(const Options& opts);
    // Loads every scene of the build list and prints each problem.
    static int Validate(const Options& opts);
    // The run has a sound output (a window, or the web page): the one kind
    // of run that needs the sounds' samples.
    static bool Heard(const Options& opts);
    // The folder of assets installed beside the binary.
    static std::string DefaultAssets(const char* argv0);

    // Where this run's debug log goes: natively to LOG_FILE in the state
    // folder (Files::UserFolder("XDG_STATE_HOME", ".local/state")), made if
    // need be; a folder that cannot be made or written costs one line on
    // stderr and the run goes on without a file. With opts.verbose the
    // lines go to the terminal too; on the web that is all there is (the
    // browser console, or node's stderr).
    static void StartLog(const Options& opts);
    static constexpr const char* LOG_FILE = "droplet.log";
};

}  // namespace droplet
