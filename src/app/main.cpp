#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/MeshBake.h"
#include "app/registration/RegisterComponents.h"
#include "content/GameAudio.h"
#include "content/RenderContent.h"
#include "platform/app/Application.h"
#include "platform/scene/World.h"

int main(int argc, char** argv) {
    using namespace droplet;
    std::vector<std::string> args(argv + 1, argv + argc);
    Options opts;
    std::string error;
    if (!CommandLine::Parse(args, opts, error)) {
        std::fprintf(stderr, "droplet: %s\n%s", error.c_str(), CommandLine::Usage());
        return 2;
    }
    if (opts.help) {
        std::printf("%s", CommandLine::Usage());
        return 0;
    }
    Commands::StartLog(opts);
    if (opts.assets.empty()) opts.assets = Commands::DefaultAssets(argc > 0 ? argv[0] : nullptr);
#ifdef DROPLET_WEB_PAGE
    opts.webPage = true;
#endif
    RegisterGameTypes();
    RegisterRenderContent();
    if (opts.validate) return Commands::Validate(opts);
    if (!opts.bake.empty()) return MeshBake::Bake(opts.assets, opts.bake, stdout);
    RegisterGameAudio();
    // Only a run that is heard needs the samples; they are made off the
    // frame thread while the window opens and the scene loads.
    if (Commands::Heard(opts)) MakeGameAudio();
    Application::LoadSettings(opts.assets);
    AppServices::OpenPreferences(opts);
    AppServices::StartAds(opts);
    if (!opts.drive.empty()) return Commands::Drive(opts);
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    if (opts.headless) {
        // The program ends with the run: the world's memory goes back with
        // the process rather than object by object. Its teardown runs no
        // callbacks, so nothing is lost; builds that check for leaks (and
        // debug builds) tear it down as usual.
        std::unique_ptr<World> left;
        const int rc = Commands::Headless(opts, &left);
        static World* volatile kept = nullptr;  // still reachable for a leak checker
        kept = left.release();
        return rc;
    }
#endif
    if (opts.headless) return Commands::Headless(opts);
#if defined(__EMSCRIPTEN__) && !defined(DROPLET_WEB_PAGE)
    // The node build has no window: it runs in real time without one.
    return Commands::RealTime(opts);
#else
    return Commands::Window(opts);
#endif
}
