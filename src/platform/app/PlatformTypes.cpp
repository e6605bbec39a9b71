#include "platform/app/PlatformTypes.h"

namespace droplet {

void RegisterPlatformTypes() {
    static bool done = false;
    if (done) return;
    done = true;
}

}  // namespace droplet
