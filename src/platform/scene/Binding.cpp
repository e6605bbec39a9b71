/*
 * Calls a named operation on a target looked up at each call, since it may be gone by then.
 */
#include "platform/scene/Binding.h"

#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"

namespace droplet {

void Binding::Invoke() const {
    Component* c = target.Get();
    if (!c) {
        Log::Write("Binding: the target of '" + operation + "' is gone");
        return;
    }
    CallOperation(*c, operation, argument);
}

}  // namespace droplet
