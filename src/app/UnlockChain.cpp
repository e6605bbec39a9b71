/*
 * Compares the menu's level buttons with the level scenes of the build and words each mismatch as
 * a message. Read copies names and numbers out of each built scene, keyed by build index, so
 * nothing here points into the world afterwards. Problems sets the two sides against each other,
 * so it must come after the last Read; with no menu read it returns an empty list.
 */
#include "app/UnlockChain.h"

#include "menu/MainMenuButtons.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "run/GameManager.h"

namespace droplet {

namespace {

// Matches by dynamic_cast, so components of types derived from T count too. The pointers are
// borrowed from the world and last only as long as its components.
template <typename T>
std::vector<const T*> InScene(const World& world, const Scene& scene) {
    std::vector<const T*> out;
    for (const auto& o : world.objects())
        if (&o->scene() == &scene)
            for (const auto& c : o->components())
                if (const auto* t = dynamic_cast<const T*>(c.get())) out.push_back(t);
    return out;
}

}  // namespace

void UnlockChain::Read(const World& world, const Scene& scene, int buildIndex, const std::string& file) {
    // Kept for every scene, level or not, so Problems can name a scene that holds no GameManager.
    files[buildIndex] = file;
    for (const MainMenuButtons* menu : InScene<MainMenuButtons>(world, scene)) {
        menuFile = file;
        // A menu read later replaces the earlier one's buttons along with its file name.
        buttons.clear();
        for (const LevelsSection& section : menu->levelsSections)
            for (const Ref<Button>& ref : section.levelsButtons) {
                const Button* button = ref.Get();
                // An unset reference takes no number: in the slots A, unset, B, the button B
                // becomes button 1.
                if (!button) continue;
                // Stays -1 when no LoadLevel binding has a whole number; the button is still
                // stored, so those after it keep their numbers.
                int index = -1;
                for (const Binding& b : button->onClick)
                    if (b.operation == "LoadLevel" && b.argument.is_number_integer()) index = b.argument.get<int>();
                // Named as the menu's file shows it: the tile's button under its level's object.
                const Transform* parent = button->transform().parent();
                buttons.push_back({(parent ? parent->gameObject().name + "/" : "") + button->gameObject().name, index});
            }
    }
    for (const GameManager* gm : InScene<GameManager>(world, scene)) {
        bool loadsNext = false;
        for (const Button* button : InScene<Button>(world, scene))
            for (const Binding& b : button->onClick) loadsNext = loadsNext || b.operation == "LoadNextLevelButton";
        levels[buildIndex] = {file, gm->CurrentLevelCount, loadsNext};
    }
}

std::vector<std::string> UnlockChain::Problems() const {
    std::vector<std::string> out;
    if (menuFile.empty()) return out;
    std::map<int, int> buttonOf;  // build index -> button index
    for (size_t k = 0; k < buttons.size(); ++k) {
        const LevelButton& b = buttons[k];
        // Button 2, for example, must load build index 3, and that level's CurrentLevelCount must
        // be 2.
        const int want = static_cast<int>(k) + 1;
        const std::string which = menuFile + ": level button '" + b.name + "' (button " + std::to_string(k) + ")";
        if (b.buildIndex < 0) continue;  // the menu's own check names it
        // Noted before the position is checked, so a level behind a misplaced button is not also
        // reported as having none.
        buttonOf.emplace(b.buildIndex, static_cast<int>(k));
        auto level = levels.find(b.buildIndex);
        if (level == levels.end()) {
            if (files.count(b.buildIndex))
                out.push_back(which + " loads build index " + std::to_string(b.buildIndex) + " (" +
                              files.at(b.buildIndex) + "), which holds no GameManager: no level to win");
            continue;
        }
        if (b.buildIndex != want)
            out.push_back(which + " loads build index " + std::to_string(b.buildIndex) + "; button " +
                          std::to_string(k) + "'s level belongs at build index " + std::to_string(want) +
                          ", after the one before it, where the next-level button leads");
        if (level->second.levelCount != static_cast<int>(k))
            out.push_back(level->second.file + ": GameManager saves its win as level " +
                          std::to_string(level->second.levelCount) + ", but it is the menu's button " +
                          std::to_string(k) + " ('" + b.name + "'): CurrentLevelCount must be " + std::to_string(k) +
                          ", or winning it opens the wrong button");
    }
    for (const auto& [index, level] : levels)
        if (!buttonOf.count(index))
            out.push_back(level.file + ": no level button of " + menuFile + " loads it (build index " +
                          std::to_string(index) + "), so it never opens");
    if (!buttons.empty()) {
        const int last = buttons.back().buildIndex;
        // If the last button loads build index 5, this looks at scene 6: a message follows only
        // when 6 was read, holds no GameManager, and level 5 has a LoadNextLevelButton binding.
        auto level = levels.find(last);
        auto after = files.find(last + 1);
        if (level != levels.end() && level->second.loadsNext && after != files.end() && !levels.count(last + 1))
            out.push_back(level->second.file + ": the last level's next-level button would load " + after->second +
                          ", which is no level; it must do nothing here");
    }
    return out;
}

}  // namespace droplet
