#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define DROPLET_SHORT_RUN_HEAP 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// A headless run builds a few megabytes of objects and ends. Faulting its
// fresh heap in one small page at a time (some 500 faults for a level) is
// much of such a run's time in the kernel, so the heap grows in one step
// here and, where the kernel allows, is backed by huge pages over it. Nothing is trimmed or mapped
// apart in between: the memory goes back when the program ends.
void PrepareShortRunHeap() {
#ifdef DROPLET_SHORT_RUN_HEAP
    constexpr size_t HUGE_PAGE = size_t(2) << 20;
    constexpr size_t STEP = size_t(4) << 20;
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, static_cast<int>(STEP));
    const auto from = reinterpret_cast<uintptr_t>(sbrk(0));
    // Grows the heap now (volatile, or the pair is optimised away); the
    // block only touches its first page, below the huge pages' range.
    void* volatile block = std::malloc(STEP);
    std::free(block);
    const auto to = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t first = (from + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    const uintptr_t last = to & ~(HUGE_PAGE - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace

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
    if (opts.headless) PrepareShortRunHeap();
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
