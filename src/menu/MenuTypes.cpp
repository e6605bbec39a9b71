/*
 * Registers LevelSelector's fields and operation by name; a static flag makes later calls return
 * early, so each name is registered once.
 */
#include "menu/MenuTypes.h"

#include "menu/LevelSelector.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace droplet {

void RegisterMenuTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Reflect<LevelSelector>("LevelSelector")
        .Field("levelButton", &LevelSelector::levelButton)
        .Field("myImage", &LevelSelector::myImage)
        .Op("selectionOne", &LevelSelector::selectionOne);
}

}  // namespace droplet
