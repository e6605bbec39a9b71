#pragma once
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class Button;
class Image;

// A plain list of level buttons. At start it opens as many of them as the
// preferences key "levelOn" counts (default 1, so the first one), taking
// each opened button's lock overlay away; the rest keep their designed,
// locked look. Its buttons bind selectionOne with the build index of their
// level's scene.
class LevelSelector : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<LevelSelector>& type);

    // Designer fields: the buttons in level order, and one lock overlay per
    // button in the same order (an entry may be left empty).
    std::vector<Ref<Button>> levelButton;
    std::vector<Ref<Image>> myImage;

    void Start() override;

    // Loads the scene with build index `index` at once (at the end of the
    // frame). Bound to the level buttons.
    void selectionOne(int index);
};

}  // namespace droplet
