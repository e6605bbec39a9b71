// Driver scripts against the sample interface scene (scenes/sample_ui.json): steps,
// input, get, set, call and expect.
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "app/Driver.h"
#include "app/ScriptedDriverInput.h"
#include "platform/app/EngineSystems.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"

using namespace droplet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpGame();
    // Static, so the sink is opened once per process and shared by every input.
    static std::FILE* sink = std::fopen("/dev/null", "w");
    const std::string script(reinterpret_cast<const char*>(data), size);

    // The input system outlives a run, so it is reset before and after; otherwise one script's
    // keys could change the next one's result.
    InputSystem::Main().Reset();
    World world(1);
    AttachEngineSystems(world, SoundOutput::Null);
    fuzz::Require(world.scenes.LoadBuildList(fuzz::ScratchAssets()) && world.scenes.LoadSceneFileNow("scenes/sample_ui.json"),
                  "the sample interface scene does not load");
    ScriptedDriverInput input;
    // Each step the script asks for advances the world by a fixed 1/60 s, so a script's result
    // does not depend on real time.
    Driver driver(world, [&world] { world.Step(1.0f / 60.0f); }, &input, sink);
    const int rc = driver.Run(script, "fuzz.drive");
    fuzz::Require(rc >= 0 && rc <= 2, "an exit code outside 0..2: " + std::to_string(rc));
    InputSystem::Main().Reset();
    return 0;
}
