/*
 * Looks through a loaded scene for set-up mistakes and appends one line for each to the caller's
 * list, changing nothing in the world. Check builds a callback that puts the file name before a
 * message, and hands it to the helpers for hazards, generators, scenery and menus. A scene with a
 * GameManager counts as a level and must meet further rules about its player, ground, timers and
 * sounds; the other checks run for every scene and find nothing where their component is absent. A
 * problem does not stop the checks, so one pass reports them all.
 */
#include "app/SceneChecks.h"

#include <algorithm>
#include <functional>

#include "app/AppServices.h"
#include "content/SoundSynth.h"
#include "menu/MainMenuButtons.h"
#include "menu/PlayerProgressManager.h"
#include "menu/SceneLink.h"
#include "platform/app/Application.h"
#include "platform/core/Format.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshFile.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "player/ExplosionScript.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "run/Timer.h"
#include "scenery/HalfSphereSkyboxRotator.h"
#include "scenery/JellyClickReciveir.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "track/HoleScript.h"
#include "track/LevelManager.h"
#include "track/PowerUpSpawningManager.h"
#include "track/SceneGroundManager.h"
#include "track/WaterBallSpawner.h"

namespace droplet {

namespace {

// The world may hold several scenes, so objects are matched by the address of their scene.
// Inactive and hidden objects are included, which is how hidden templates come to be checked too.
template <class T>
std::vector<T*> Components(const World& world, const Scene& scene) {
    std::vector<T*> out;
    for (const auto& o : world.objects())
        if (&o->scene() == &scene && !o->IsDestroyed()) o->GetComponents(out);
    return out;
}

// Unlike Components this passes over hidden objects, so a hidden template with the tag does not
// count as the scene's player or ground. Returns the first match, or null.
const GameObject* Tagged(const World& world, const Scene& scene, const std::string& tag) {
    for (const auto& o : world.objects())
        if (&o->scene() == &scene && !o->IsDestroyed() && !o->hidden && o->tag == tag) return o.get();
    return nullptr;
}

// One trigger among several colliders is enough, but it must be on the object itself; children are
// not searched.
bool HasTrigger(const GameObject& o) {
    for (const auto& c : o.components())
        if (auto* col = dynamic_cast<const Collider*>(c.get()); col && col->isTrigger()) return true;
    return false;
}

// Holes, movers' fracture templates and power-up spawners, templates
// (prefab copies kept hidden) included.
void CheckHazards(const World& world, const Scene& scene, const std::function<void(const std::string&)>& problem) {
    for (const PowerUpSpawningManager* spawner : Components<PowerUpSpawningManager>(world, scene))
        for (const std::string& p : spawner->Problems())
            problem("PowerUpSpawningManager on '" + spawner->gameObject().PathName() + "': " + p);
    // Equal forces pass; only a minimum above the maximum is reported.
    for (const ExplosionScript* explosion : Components<ExplosionScript>(world, scene))
        if (explosion->minForce > explosion->maxForce)
            problem("ExplosionScript on '" + explosion->gameObject().PathName() + "': minForce " +
                    Format::Plain(explosion->minForce) + " is above maxForce " + Format::Plain(explosion->maxForce));
    for (const HoleScript* hole : Components<HoleScript>(world, scene))
        if (!HasTrigger(hole->gameObject()))
            problem("HoleScript on '" + hole->gameObject().PathName() +
                    "': no trigger collider on its object; the player cannot fall in");
}

// Segment generators: data that stops them, piece templates whose copies
// are never reused and, in a level, spawn-point markers left showing.
void CheckGenerators(const World& world, const Scene& scene, bool level,
                     const std::function<void(const std::string&)>& problem) {
    // Problems and leaks are reported in any scene, but visible markers only where level is true,
    // so a scene without a GameManager may keep them on.
    for (const LevelManager* generator : Components<LevelManager>(world, scene)) {
        const std::string who = "LevelManager on '" + generator->gameObject().PathName() + "': ";
        for (const std::string& p : generator->Problems()) problem(who + p);
        for (const std::string& p : generator->PoolLeaks()) problem(who + p);
        if (level && generator->SHOW_COLLIDER)
            problem(who + "SHOW_COLLIDER is on, so the spawn points' markers show in the level; set it to false");
    }
}

// A main menu: every section has level buttons, each level button loads a
// scene of the build list, and each social link opens.
void CheckMenu(const World& world, const MainMenuButtons& menu, const std::function<void(const std::string&)>& problem) {
    const std::string who = "MainMenuButtons on '" + menu.gameObject().name + "': ";
    // Valid build indices run from 0 to scenes - 1: with 5 scenes, index 4 passes and 5 is
    // reported.
    const int scenes = world.scenes.sceneCountInBuildSettings();
    for (size_t s = 0; s < menu.levelsSections.size(); ++s) {
        const LevelsSection& section = menu.levelsSections[s];
        const std::string where = who + "section " + std::to_string(s) + " (\"" + section.sectionName + "\")";
        if (section.levelsButtons.empty()) problem(where + " has no level buttons");
        for (const Ref<Button>& ref : section.levelsButtons) {
            const Button* button = ref.Get();
            if (!button) continue;
            const std::string which = where + ", level button '" + button->gameObject().name + "'";
            bool loads = false;
            for (const Binding& b : button->onClick) {
                // A button may carry other bindings as well; only LoadLevel aimed at a
                // MainMenuButtons counts as loading a level.
                if (b.operation != "LoadLevel" || !dynamic_cast<const MainMenuButtons*>(b.target.Get())) continue;
                // Set before the index is checked, so a button with a bad index gets the range
                // message and not also the one about a missing binding.
                loads = true;
                // An argument that is not an integer becomes -1, which the range test below then
                // reports.
                const int index = b.argument.is_number_integer() ? b.argument.get<int>() : -1;
                if (index < 0 || index >= scenes)
                    problem(which + " loads build index " + std::to_string(index) + ", out of range (the build has " +
                            std::to_string(scenes) + " scenes)");
            }
            if (!loads) problem(which + " has no LoadLevel binding");
        }
    }
    for (const char* name : {MainMenuButtons::STORE_LINK, MainMenuButtons::SOCIAL_LINK, MainMenuButtons::MICROBLOG_LINK,
                             MainMenuButtons::VIDEO_LINK}) {
        // An empty result means the settings have no link of that name, which gets its own
        // message; only a link that is there goes on to CheckLink, whose reason ends the message.
        const std::string url = Application::Link(name);
        std::string opened, reason;
        if (url.empty())
            problem(who + "the social link \"" + name + "\" is not among the links of settings.json");
        else if (!Application::CheckLink(url, opened, reason))
            problem(who + "the social link \"" + name + "\" (" + url + ") does not open: " + reason);
    }
}

// Sky domes need a player to follow, jelly a Jelly material, and mesh
// filters the mesh files they name.
void CheckScenery(const World& world, const Scene& scene, const std::function<void(const std::string&)>& problem) {
    for (const HalfSphereSkyboxRotator* dome : Components<HalfSphereSkyboxRotator>(world, scene))
        if (!Tagged(world, scene, "Player"))
            problem("HalfSphereSkyboxRotator on '" + dome->gameObject().PathName() +
                    "': no object tagged \"Player\" in the scene for the dome to follow");
    for (const JellyClickReciveir* jelly : Components<JellyClickReciveir>(world, scene)) {
        // The renderer must be on the same object as the jelly. A missing renderer and a wrong
        // shader give the same message, and the null test has to come first.
        MeshRenderer* r = jelly->gameObject().GetComponent<MeshRenderer>();
        if (!r || r->materialData.shader != Shader::Jelly)
            problem("JellyClickReciveir on '" + jelly->gameObject().PathName() +
                    "': its object needs a MeshRenderer whose material's shader is Jelly");
    }
    for (const MeshFilter* filter : Components<MeshFilter>(world, scene)) {
        std::string error;
        // A filter that names no file passes, as there is nothing to load. For the others the file
        // is really loaded, so one that exists but cannot be read is found too.
        if (!filter->mesh.empty() && !MeshFile::Load(world.scenes.assetsDir(), filter->mesh, error))
            problem("MeshFilter on '" + filter->gameObject().PathName() + "': the mesh file '" + filter->mesh +
                    "' does not load (" + error + "); bake it with droplet --bake");
    }
}

}  // namespace

void SceneChecks::Check(const World& world, const Scene& scene, const std::string& file,
                        std::vector<std::string>& out) {
    // Captures out and file by reference, so it must not be kept beyond this call; the helpers use
    // it only while they run.
    auto problem = [&](const std::string& what) { out.push_back(file + ": " + what); };
    // This list decides whether the scene is a level, both for the block below and for the marker
    // rule in CheckGenerators.
    std::vector<GameManager*> managers = Components<GameManager>(world, scene);
    if (!managers.empty()) {
        // Only the first object with the tag is looked at. The else if gives one message for each
        // mistake: either the object is missing, or it lacks its component.
        const GameObject* player = Tagged(world, scene, "Player");
        if (!player)
            problem("a level needs an object tagged \"Player\"");
        else if (!player->GetComponent<PlayerMotor>())
            problem("the object tagged \"Player\" ('" + player->name + "') has no PlayerMotor");
        const GameObject* ground = Tagged(world, scene, "ground");
        if (!ground)
            problem("a level needs an object tagged \"ground\"");
        else if (!ground->GetComponent<SceneGroundManager>())
            problem("the object tagged \"ground\" ('" + ground->name + "') has no SceneGroundManager");
        for (GameManager* gm : managers) {
            // Zero is allowed here, while a timer below must start above zero.
            if (gm->ballsCollectedToWin < 0)
                problem("GameManager on '" + gm->gameObject().name + "': ballsCollectedToWin is " +
                        std::to_string(gm->ballsCollectedToWin) + "; it must be 0 or more");
        }
        for (Timer* t : Components<Timer>(world, scene))
            if (t->timeLeft <= 0)
                problem("Timer on '" + t->gameObject().name + "': timeLeft is " + std::to_string(t->timeLeft) +
                        "; it must be above 0");
        std::vector<AudioManager*> audio = Components<AudioManager>(world, scene);
        if (audio.empty()) problem("a level needs an AudioManager");
        // Each AudioManager must have the full set by itself; two that complete each other are
        // both reported. Sounds not played in levels are left out, and names must match exactly.
        for (AudioManager* am : audio)
            for (const SoundRecipe& sound : SoundSynth::Recipes()) {
                if (!sound.playedInLevels) continue;
                bool found = std::any_of(am->soundClips.begin(), am->soundClips.end(),
                                         [&](const SoundClips& s) { return s.clipName == sound.name; });
                if (!found)
                    problem("AudioManager on '" + am->gameObject().name + "' has no sound named \"" + sound.name +
                            "\"");
            }
    }
    CheckHazards(world, scene, problem);
    CheckGenerators(world, scene, !managers.empty(), problem);
    CheckScenery(world, scene, problem);
    const std::vector<std::string>& build = world.scenes.buildList();
    // The link's text must equal an entry of the build list exactly, as this is a plain comparison
    // of strings.
    for (const SceneLink* link : Components<SceneLink>(world, scene))
        if (std::find(build.begin(), build.end(), link->scene) == build.end())
            problem("SceneLink on '" + link->gameObject().PathName() + "': '" + link->scene +
                    "' is not in the build list (build.json); nothing would open");
    // The services object of the app holds the game's one of each; a scene's
    // own would destroy its object as the scene loads.
    auto second = [&](const std::string& type, const GameObject& holder) {
        problem("'" + holder.name + "' holds a second " + type + ": the app's " + AppServices::SERVICES_PREFAB +
                " already has the one the game uses, so this one would destroy its object when the scene loads; "
                "take it out of the scene");
    };
    // Even a single one in the scene is reported, since the app's own counts as the first.
    for (AdManager* ads : Components<AdManager>(world, scene)) second("AdManager", ads->gameObject());
    for (PlayerProgressManager* p : Components<PlayerProgressManager>(world, scene))
        second("PlayerProgressManager", p->gameObject());
    for (MainMenuButtons* menu : Components<MainMenuButtons>(world, scene)) CheckMenu(world, *menu, problem);
    // These messages arrive complete and only get the file name put before them.
    for (const std::string& e : WaterBallSpawner::ValidateWaterBallGroups(world)) problem(e);
}

}  // namespace droplet
