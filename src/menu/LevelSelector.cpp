/*
 * Opens level buttons at scene start according to a stored count, and loads the scene whose index
 * a pressed button passes in. Nothing is written back to the preferences here.
 */
#include "menu/LevelSelector.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace droplet {

void LevelSelector::Start() {
    const int open = PlayerPrefs::GetInt("levelOn", 1);
    Log::Write("Count " + std::to_string(open));
    // The comparison is signed, so a negative count opens nothing; a count beyond the list stops
    // at its end.
    for (size_t i = 0; i < levelButton.size() && static_cast<int>(i) < open; ++i) {
        Log::Write("Error !!!!!!!! " + std::to_string(i));
        if (Button* button = levelButton[i].Get()) button->SetInteractable(true);
        // The overlay list may be shorter than the button list.
        if (i < myImage.size())
            if (Image* lock = myImage[i].Get()) lock->SetEnabled(false);
    }
}

void LevelSelector::selectionOne(int index) {
    Log::Write("Selecting level with Index");
    world().scenes.LoadScene(index);
}

void LevelSelector::Bind(Reflect<LevelSelector>& type) {
    DROPLET_FIELD(levelButton);
    DROPLET_FIELD(myImage);
    DROPLET_OP(selectionOne);
}

}  // namespace droplet
