#pragma once
#include <string>
#include <vector>

#include "platform/render/TextureImage.h"

namespace droplet {

// The interface's icons, drawn in code as white shapes with soft edges on a
// clear square (their colour comes from the image that shows them). Each
// is a sprite of the interface atlas under its name.
class ProceduralIcons {
public:
    static constexpr int SIZE = 96;  // texels a side

    // The names, in a fixed order: "icon_lock", "icon_music", "icon_sound",
    // "icon_gear", "icon_share", "icon_play", "icon_arrow" (pointing right),
    // "icon_home", "icon_store", "icon_heart", "icon_bubble", "icon_video",
    // "icon_close", "icon_loading" (three quarters of a ring that fades
    // towards its tail, for spinners), "tile_locked" (a rounded tile with a
    // lock cut out, for locked level buttons).
    static const std::vector<std::string>& Names();
    // The icon of that name; an empty image for a name not in Names.
    static TextureImage Make(const std::string& name);
};

}  // namespace droplet
