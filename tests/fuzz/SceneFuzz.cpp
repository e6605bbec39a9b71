// Scene files with a prefab and an animator controller of their own: the
// input is a scene, then optionally "\n%%\n" and the prefab (read as
// prefabs/fuzz.json), then "\n%%\n" and the controller (animators/fuzz.json),
// all beside a copy of the shipped assets.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/SceneChecks.h"
#include "platform/anim/AnimatorController.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"

using namespace droplet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpGame();
    const auto parts = fuzz::Sections(data, size, 3);
    fuzz::WriteScratch("prefabs/fuzz.json", parts[1]);
    fuzz::WriteScratch("animators/fuzz.json", parts[2]);

    std::vector<std::string> errors;
    AnimatorController::Parse(parts[2], "animators/fuzz.json", errors);

    World world(1);
    Scene& scene = world.CreateScene("fuzz", 1);
    const size_t before = world.objects().size();
    errors.clear();
    if (SceneLoader::LoadText(world, scene, fuzz::ScratchAssets(), "scenes/fuzz.json", parts[0], errors)) {
        SceneChecks::Check(world, scene, "scenes/fuzz.json", errors);
    } else {
        fuzz::Require(!errors.empty(), "a scene failed to load without a message");
    }
    for (const std::string& e : errors) fuzz::Require(e.size() < 4096, "an overlong message: " + e.substr(0, 200));
    world.DiscardScene(scene);
    fuzz::Require(world.objects().size() == before, "discarding the scene left objects behind");
    return 0;
}
