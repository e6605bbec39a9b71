#include "platform/app/PlatformTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace droplet {

void RegisterPlatformTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterAnimTypes();
    RegisterUiTypes();
    RegisterAudioTypes();
}

}  // namespace droplet
