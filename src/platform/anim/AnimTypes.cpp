/*
 * Describes Animator to the reflection table under its type name, with its controller field and
 * the operations that can be called by name; a static flag makes later calls return at once.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animator.h"
#include "platform/scene/Reflect.h"

namespace droplet {

void RegisterAnimTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Reflect<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Op("SetTrigger", &Animator::SetTrigger)
        .Op("ResetTrigger", &Animator::ResetTrigger)
        .Op("SetBoolTrue", &Animator::SetBoolTrue)
        .Op("SetBoolFalse", &Animator::SetBoolFalse)
        .Op("Play", &Animator::Play)
        .Op("Rebind", &Animator::Rebind);
}

}  // namespace droplet
