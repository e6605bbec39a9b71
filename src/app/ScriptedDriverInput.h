#pragma once
#include "app/Driver.h"
#include "platform/input/ScriptedInput.h"

namespace droplet {

// The driver's input as scripted input to the process's input system: it
// shows in the next frame's snapshot, headless or over a window's own input.
class ScriptedDriverInput final : public DriverInput {
public:
    void MouseDown(Vec2 position) override;
    void MouseMove(Vec2 position) override;
    void MouseUp(Vec2 position) override;
    // Phases as scripts write them: began, moved, stationary, ended, cancelled.
    bool Touch(int id, const std::string& phase, Vec2 position) override;
    // Key names as recorded input writes them ("LeftArrow", "Space", "A").
    bool Key(const std::string& name, bool down) override;

private:
    ScriptedInput input;
};

}  // namespace droplet
