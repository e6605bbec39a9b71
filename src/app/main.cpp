#include <cstdio>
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
    Application::LoadSettings(opts.assets);
    AppServices::OpenPreferences(opts);
    AppServices::StartAds(opts);
    SynthesiseGameAudio();
    if (!opts.drive.empty()) return Commands::Drive(opts);
    if (opts.headless) return Commands::Headless(opts);
#if defined(__EMSCRIPTEN__) && !defined(DROPLET_WEB_PAGE)
    // The node build has no window: it runs in real time without one.
    return Commands::RealTime(opts);
#else
    return Commands::Window(opts);
#endif
}
