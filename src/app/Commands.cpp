#include "app/Commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "app/Autoplay.h"
#include "app/Driver.h"
#include "app/SceneChecks.h"
#include "app/UnlockChain.h"
#include "app/ScriptedDriverInput.h"
#include "platform/app/AppFrame.h"
#include "platform/app/Application.h"
#include "platform/app/EngineSystems.h"
#include "platform/app/FramePacer.h"
#include "platform/backend/WindowLoop.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/scene/FrameProfile.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/StateHash.h"
#include "platform/scene/World.h"
#include "run/GameManager.h"
#include "run/Timer.h"

#ifndef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace droplet {

std::string Commands::DefaultAssets(const char* argv0) {
#ifndef __EMSCRIPTEN__
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string exe(buf, static_cast<size_t>(n));
        return exe.substr(0, exe.find_last_of('/')) + "/assets";
    }
#endif
    std::string self = argv0 ? argv0 : "";
    size_t slash = self.find_last_of('/');
    return slash == std::string::npos ? "assets" : self.substr(0, slash) + "/assets";
}

bool Commands::Heard(const Options& opts) {
#ifdef __EMSCRIPTEN__
    return opts.webPage && !opts.headless;  // under node there is no sound output
#else
    return !opts.headless;
#endif
}

void Commands::StartLog(const Options& opts) {
    Log::SetTerminal(opts.verbose);
#ifndef __EMSCRIPTEN__
    const std::string folder = Files::UserFolder("XDG_STATE_HOME", ".local/state");
    std::string error;
    if (int rc = Files::MakeFolders(folder)) {
        error = std::strerror(rc);
    } else if (Log::OpenFile(folder + LOG_FILE, error)) {
        return;
    }
    std::fprintf(stderr, "droplet: no debug log file in %s (%s); the run goes on without it\n", folder.c_str(),
                 error.c_str());
#endif
}

namespace {

// A failure whose reason went to the debug log: where to read it.
void SayWhereTheReasonIs(const char* what) {
    const std::string& file = Log::FilePath();
    std::fprintf(stderr, "droplet: %s; the reason is in the debug log (%s)\n", what,
                 file.empty() ? "run with --verbose to see it" : file.c_str());
}

// Reads the build list and loads the first scene; 0 when that worked, else
// the exit code.
int Boot(World& world, const Options& opts, SoundOutput sound) {
    AttachEngineSystems(world, sound);
    if (!world.scenes.LoadBuildList(opts.assets)) {
        SayWhereTheReasonIs("the build list cannot be read");
        return 1;
    }
    AppServices::MakePersistentObjects(world, opts.assets);
    if (!opts.sceneFile.empty()) {
        if (world.scenes.LoadSceneFileNow(opts.sceneFile)) return 0;
        SayWhereTheReasonIs(("the scene file " + opts.sceneFile + " did not load").c_str());
        return 1;
    }
    if (opts.scene >= world.scenes.sceneCountInBuildSettings()) {
        std::fprintf(stderr, "droplet: --scene %d is out of range: the build has %d scenes\n", opts.scene,
                     world.scenes.sceneCountInBuildSettings());
        return 2;
    }
    if (world.scenes.LoadSceneNow(opts.scene)) return 0;
    SayWhereTheReasonIs("the scene did not load");
    return 1;
}

// Clears the process's input and starts the replay or recording the
// options ask for; 0 when that worked, else the exit code.
int StartInput(const Options& opts) {
    InputSystem& input = InputSystem::Main();
    input.Reset();
    if (!opts.replay.empty() && !input.StartReplay(opts.replay)) return 1;
    if (!opts.record.empty() && !input.StartRecording(opts.record)) return 1;
    return 0;
}

void PrintOutcome(const World& world, int frames) {
    std::printf("scene %d after %d frames (%.2f s)\n", world.scenes.activeBuildIndex(), frames,
                static_cast<double>(world.time.time()));
    std::printf("state hash %s\n", StateHash::Text(StateHash::Of(world)).c_str());
}

// How a level run stands: "running", "won", "out of time" or "lost".
std::string RunOutcome(const GameManager& gm) {
    const Timer* timer = gm.timerScript.Get();
    if (timer && timer->timeUp) return "out of time";
    if (!gm.IsDead) return "running";
    return gm.waterBallScore >= static_cast<float>(gm.ballsCollectedToWin) ? "won" : "lost";
}

// Lets Autoplay play until the run is over and the results have counted
// up (or opts.frames have run, or AUTOPLAY_SECONDS of game time have
// passed); prints how it went and returns the frames run. The limits are in
// game time, so that every --dt plays the same level.
int AutoplayRun(World& world, const Options& opts) {
    constexpr double AUTOPLAY_SECONDS = 120.0;  // longer than any level's countdown
    constexpr double SETTLE_SECONDS = 3.0;      // for the result panel to count up
    Autoplay player;
    int frames = 0;
    double settleUntil = -1.0;
    auto over = [&] {
        const double now = world.time.timeAsDouble();
        if (opts.frames >= 0 && frames >= opts.frames) return true;
        return settleUntil >= 0.0 ? now >= settleUntil : now >= AUTOPLAY_SECONDS;
    };
    for (; !over(); ++frames) {
        player.BeforeFrame(world);
        AppFrame::Step(world, opts.dt);
        const GameManager* gm = GameManager::Instance.Get();
        if (settleUntil < 0.0 && gm && RunOutcome(*gm) != "running")
            settleUntil = world.time.timeAsDouble() + SETTLE_SECONDS;
    }
    const GameManager* gm = GameManager::Instance.Get();
    if (!gm) {
        std::printf("autoplay: scene %d has no level to play\n", world.scenes.activeBuildIndex());
        return frames;
    }
    const Timer* timer = gm->timerScript.Get();
    std::printf("autoplay: %s with %d of %d water balls, %d s left, score %d\n", RunOutcome(*gm).c_str(),
                static_cast<int>(gm->waterBallScore), gm->ballsCollectedToWin, timer ? timer->timeLeft : 0,
                static_cast<int>(gm->ballScore) + (timer ? timer->timeLeft : 0));
    return frames;
}

// Ends the recording; 0, or 1 (said on stderr) when the recording is
// incomplete or the replay was cut short by a bad line.
int FinishInput(const Options& opts) {
    int rc = 0;
    if (!InputSystem::Main().StopRecording()) {
        std::fprintf(stderr, "droplet: the recording %s is incomplete: some of it could not be written\n",
                     opts.record.c_str());
        rc = 1;
    }
    if (InputSystem::Main().replayCutShort()) {
        std::fprintf(stderr, "droplet: the replay %s stopped early at a bad line (see the log)\n", opts.replay.c_str());
        rc = 1;
    }
    return rc;
}

// Says once that frames will be shorter than --dt asks for.
void ReportClampedDt(const Options& opts) {
    if (opts.dt <= Time::MAX_DELTA) return;
    std::fprintf(stderr, "droplet: --dt %g is longer than the longest frame step (%g s); each frame advances %g s\n",
                 static_cast<double>(opts.dt), static_cast<double>(Time::MAX_DELTA),
                 static_cast<double>(Time::MAX_DELTA));
}

}  // namespace

int Commands::Headless(const Options& opts, std::unique_ptr<World>* left) {
    // The null renderer draws nothing but counts what a window would draw.
    NullRenderDevice nullDevice;
    Renderer renderer(nullDevice);
    auto owned = std::make_unique<World>(opts.seed);
    World& world = *owned;
    FrameProfile profile;
    if (opts.stats) {
        renderer.Init(opts.assets);
        AttachDrawing(world, renderer);
        world.stages.profile = &profile;
    }
    if (!opts.screenshot.empty()) std::fprintf(stderr, "droplet: --screenshot needs a window; ignored with --headless\n");
    // Input comes only from a replay here; --record writes what was applied.
    if (int rc = StartInput(opts)) return rc;
    if (int rc = Boot(world, opts, SoundOutput::Null)) return rc;
    ReportClampedDt(opts);
    int frames = opts.frames < 0 ? 600 : opts.frames;
    // A replay checks a whole run, not only where it ended: the state hash
    // of every frame, chained.
    StateHasher runHash;
    if (opts.autoplay) {
        frames = AutoplayRun(world, opts);
    } else {
        for (int i = 0; i < frames; ++i) {
            AppFrame::Step(world, opts.dt);
            if (!opts.replay.empty()) runHash.Int(static_cast<int64_t>(StateHash::Of(world)));
        }
    }
    int rc = FinishInput(opts);
    PrintOutcome(world, frames);
    if (!opts.replay.empty() && !opts.autoplay) std::printf("run hash %s\n", StateHash::Text(runHash.value()).c_str());
    if (opts.stats) std::printf("%s\n%s\n", renderer.StatsText().c_str(), profile.Text().c_str());
    if (left) *left = std::move(owned);
    return rc;
}

int Commands::RealTime(const Options& opts) {
    World world(opts.seed);
    if (int rc = Boot(world, opts, SoundOutput::Null)) return rc;
    int frames = opts.frames < 0 ? 600 : opts.frames;
    FramePacer pacer;
    for (int i = 0; i < frames; ++i) AppFrame::Step(world, pacer.Wait(world.time.targetFrameRate));
    PrintOutcome(world, frames);
    return 0;
}

namespace {

// A window run as the options ask for it, booting the scene with sound.
WindowRun WindowRunFor(const Options& opts) {
    WindowRun run;
    run.seed = opts.seed;
    run.width = opts.windowWidth;
    run.height = opts.windowHeight;
    run.assets = opts.assets;
    run.frames = opts.frames;
    run.screenshot = opts.screenshot;
    run.stats = opts.stats;
    run.safeInsets = opts.safeInsets;
    run.frameSeconds = opts.dtGiven ? opts.dt : 0.0f;
    run.boot = [&opts](World& world) { return Boot(world, opts, SoundOutput::Device); };
    return run;
}

}  // namespace

int Commands::Window(const Options& opts) {
    WindowRun run = WindowRunFor(opts);
    run.boot = [&opts](World& world) {
        if (int rc = StartInput(opts)) return rc;
        return Boot(world, opts, SoundOutput::Device);
    };
    run.finish = [&opts](World& world, int frames) {
        int rc = FinishInput(opts);
        PrintOutcome(world, frames);
        return rc;
    };
    return WindowLoop::Run(run);
}

int Commands::Drive(const Options& opts) {
    std::string script, error;
    if (!Files::ReadText(opts.drive, Driver::MAX_SCRIPT_BYTES, "Driver::MAX_SCRIPT_BYTES", script, error)) {
        std::fprintf(stderr, "droplet: cannot read the driver script %s: %s\n", opts.drive.c_str(), error.c_str());
        return 2;
    }
    // --record writes the script's input, as a replay plays it back.
    if (int rc = StartInput(opts)) return rc;
    ReportClampedDt(opts);
    ScriptedDriverInput driverInput;
    bool windowed = !opts.headless;
#ifdef __EMSCRIPTEN__
    windowed = false;  // no window to draw into under node
#endif
    if (!windowed) {
        World world(opts.seed);
        if (int rc = Boot(world, opts, SoundOutput::Null)) return rc;
        Driver driver(world, [&] { AppFrame::Step(world, opts.dt); }, &driverInput, stdout);
        const int rc = driver.Run(script, opts.drive);
        InputSystem::Main().StopRecording();
        return rc;
    }
    // In a window the script's frames are drawn and heard as they run.
    const int rc = WindowLoop::Drive(WindowRunFor(opts), opts.dt, [&](World& world, const std::function<bool()>& step) {
        Driver driver(world, [&step] { step(); }, &driverInput, stdout);
        return driver.Run(script, opts.drive);
    });
    InputSystem::Main().StopRecording();
    return rc;
}

int Commands::Validate(const Options& opts) {
    // The menu's links are settings: checked against the allow-list.
    Application::LoadSettings(opts.assets);
    World world(opts.seed);
    if (!world.scenes.LoadBuildList(opts.assets)) {
        SayWhereTheReasonIs("the build list cannot be read");
        return 1;
    }
    int problems = 0;
    UnlockChain chain;
    const auto& list = world.scenes.buildList();
    for (size_t i = 0; i < list.size(); ++i) {
        Scene& scene = world.CreateScene(list[i], static_cast<int>(i));
        std::vector<std::string> errors;
        if (SceneLoader::LoadFile(world, scene, opts.assets, list[i], errors)) {
            SceneChecks::Check(world, scene, list[i], errors);
            chain.Read(world, scene, static_cast<int>(i), list[i]);
        }
        world.DiscardScene(scene);
        for (auto& e : errors) std::printf("%s\n", e.c_str());
        problems += static_cast<int>(errors.size());
        std::printf("scene %zu %s: %s\n", i, list[i].c_str(),
                    errors.empty() ? "ok" : (std::to_string(errors.size()) + " problem(s)").c_str());
    }
    // The levels that the menu's buttons open one after the other.
    const std::vector<std::string> breaks = chain.Problems();
    for (const std::string& e : breaks) std::printf("%s\n", e.c_str());
    std::printf("unlock chain: %s\n", breaks.empty() ? "ok" : (std::to_string(breaks.size()) + " problem(s)").c_str());
    problems += static_cast<int>(breaks.size());
    return problems == 0 ? 0 : 1;
}

}  // namespace droplet
