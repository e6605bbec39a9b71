/*
 * Enters the shared test components in the reflection table under the names that scene files use.
 */
#include "support/engine/EngineTestTypes.h"

#include "platform/scene/Reflect.h"
#include "support/engine/TestMover.h"
#include "support/engine/TestSpinner.h"

namespace droplet::test {

void RegisterEngineTestTypes() {
    RegisterType<TestSpinner>("TestSpinner");
    RegisterType<TestMover>("TestMover");
}

}  // namespace droplet::test
