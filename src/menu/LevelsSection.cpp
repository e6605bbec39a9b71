/*
 * Exposes a section's name and its buttons to scene files as fields.
 */
#include "menu/LevelsSection.h"

#include "platform/scene/Reflect.h"
#include "platform/ui/Button.h"

namespace droplet {

void LevelsSection::Bind(Reflect<LevelsSection>& type) {
    DROPLET_FIELD(sectionName);
    DROPLET_FIELD(levelsButtons);
}

}  // namespace droplet
