#include "support/engine/EngineTestTypes.h"

#include "platform/scene/Reflect.h"
#include "support/engine/TestMover.h"
#include "support/engine/TestSpinner.h"

namespace droplet::test {

void RegisterEngineTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Reflect<TestSpinner>("TestSpinner")
        .Field("degreesPerSecond", &TestSpinner::degreesPerSecond)
        .Op("Reverse", &TestSpinner::Reverse);
    Reflect<TestMover>("TestMover").Field("velocity", &TestMover::velocity);
}

}  // namespace droplet::test
