#pragma once
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "support/engine/EngineWorld.h"

namespace droplet::test {

// A headless world whose poll-input stage reads the process's input system,
// fresh for every test, with scripted input to drive it.
class InputFixture : public EngineWorld {
protected:
    InputFixture() {
        InputSystem::Main().Reset();
        InputSystem::Main().Attach(world());
    }
    ~InputFixture() override { InputSystem::Main().Reset(); }

    // A fresh world that reads input too.
    void ResetInputWorld() {
        ResetWorld();
        InputSystem::Main().Attach(world());
    }

    ScriptedInput input;
};

}  // namespace droplet::test
