#pragma once
#include <string>
#include <vector>

#include "platform/scene/Object.h"

namespace droplet {

class Button;
template <class T>
class Reflect;

// One named page of level buttons in the main menu's level browser, filled
// by the designer.
struct LevelsSection {
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<LevelsSection>& type);

    std::string sectionName;                 // shown while the page is current
    std::vector<Ref<Button>> levelsButtons;  // in level order
};

}  // namespace droplet
