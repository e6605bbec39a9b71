#pragma once
#include <map>
#include <string>
#include <vector>

namespace droplet {

class World;
class Scene;

// The chain by which the menu opens one level after another, checked across
// the scenes of the build list by `droplet --validate`. The menu's level
// buttons, counted over its sections in paging order from 0, each open
// once the level before them is won: so the level that button k loads must
// be the scene at build index k + 1 (the next-level button loads the next
// build index) and must save its win as level k (GameManager's
// CurrentLevelCount); every level has a button; and the last button's
// level has a next-level button that does nothing when another scene (not
// a level) follows it in the build.
class UnlockChain {
public:
    // Notes what the built scene at buildIndex holds: the menu's level
    // buttons, or a level's number and its next-level buttons.
    void Read(const World& world, const Scene& scene, int buildIndex, const std::string& file);
    // One message per break in the chain, each naming the file to fix.
    std::vector<std::string> Problems() const;

private:
    struct LevelButton {
        std::string name;
        int buildIndex;
    };
    struct Level {
        std::string file;
        int levelCount;
        bool loadsNext;  // a button on it calls LoadNextLevelButton
    };
    std::string menuFile;
    std::vector<LevelButton> buttons;
    std::map<int, Level> levels;
    std::map<int, std::string> files;
};

}  // namespace droplet
