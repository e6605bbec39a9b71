#pragma once

namespace droplet::test {

// Registers the component types that the engine tests' scene files use
// (TestSpinner, TestMover) with the reflection table. Safe to call twice.
void RegisterEngineTestTypes();

}  // namespace droplet::test
