#pragma once
#include <string>

#include "platform/scene/Component.h"

namespace droplet {

// Opens another scene of the build list, named by its file (the build
// index of a scene is not fixed: levels are added before the garden), in
// the background with the "button" sound. Buttons call Open; with backKey
// the back key (Escape) opens it too. A file that is not in the build list
// is said in the log when opened, and nothing loads.
class SceneLink : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<SceneLink>& type);

    std::string scene;     // relative to the asset folder, as in build.json: "scenes/menu.json"
    bool backKey = false;  // Escape opens it

    void Update() override;
    void Open();
};

}  // namespace droplet
