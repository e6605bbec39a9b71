#include "platform/app/PlatformTypes.h"

#include "platform/physics/Physics.h"

namespace droplet {

void RegisterPlatformTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterPhysicsTypes();
}

}  // namespace droplet
