#include "app/SceneChecks.h"

#include <algorithm>
#include <functional>

#include "menu/MainMenuButtons.h"
#include "platform/app/Application.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "run/Timer.h"
#include "services/AudioManager.h"
#include "track/SceneGroundManager.h"
#include "track/WaterBallSpawner.h"

namespace droplet {

namespace {

// The sounds a level's components play, and those a scene with buttons plays.
const char* LEVEL_SOUNDS[] = {"water", "brick", "win", "progress", "time", "jump", "impact", "slide", "fire", "button"};

template <class T>
std::vector<T*> Components(const World& world, const Scene& scene) {
    std::vector<T*> out;
    for (const auto& o : world.objects())
        if (&o->scene() == &scene && !o->IsDestroyed()) o->GetComponents(out);
    return out;
}

const GameObject* Tagged(const World& world, const Scene& scene, const std::string& tag) {
    for (const auto& o : world.objects())
        if (&o->scene() == &scene && !o->IsDestroyed() && !o->hidden && o->tag == tag) return o.get();
    return nullptr;
}

// A main menu: every section has level buttons, each level button loads a
// scene of the build list, and each social link opens.
void CheckMenu(const World& world, const MainMenuButtons& menu, const std::function<void(const std::string&)>& problem) {
    const std::string who = "MainMenuButtons on '" + menu.gameObject().name + "': ";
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
                if (b.operation != "LoadLevel" || !dynamic_cast<const MainMenuButtons*>(b.target.Get())) continue;
                loads = true;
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
        const std::string url = Application::Link(name);
        std::string opened, reason;
        if (url.empty())
            problem(who + "the social link \"" + name + "\" is not among the links of settings.json");
        else if (!Application::CheckLink(url, opened, reason))
            problem(who + "the social link \"" + name + "\" (" + url + ") does not open: " + reason);
    }
}

}  // namespace

void SceneChecks::Check(const World& world, const Scene& scene, const std::string& file,
                        std::vector<std::string>& out) {
    auto problem = [&](const std::string& what) { out.push_back(file + ": " + what); };
    std::vector<GameManager*> managers = Components<GameManager>(world, scene);
    if (!managers.empty()) {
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
        for (AudioManager* am : audio)
            for (const char* name : LEVEL_SOUNDS) {
                bool found = std::any_of(am->soundClips.begin(), am->soundClips.end(),
                                         [&](const SoundClips& s) { return s.clipName == name; });
                if (!found)
                    problem("AudioManager on '" + am->gameObject().name + "' has no sound named \"" + name + "\"");
            }
    }
    for (MainMenuButtons* menu : Components<MainMenuButtons>(world, scene)) CheckMenu(world, *menu, problem);
    for (const std::string& e : WaterBallSpawner::ValidateWaterBallGroups(world)) problem(e);
}

}  // namespace droplet
