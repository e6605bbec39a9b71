/*
 * Passes a driver's mouse, touch and key calls on to one ScriptedInput, first turning phase and
 * key names into the platform's enums. An unknown name returns false and sends nothing.
 */
#include "app/ScriptedDriverInput.h"

#include <utility>

#include "platform/input/InputEventText.h"

namespace droplet {

void ScriptedDriverInput::MouseDown(Vec2 p) { input.PressMouse(p.x, p.y); }
void ScriptedDriverInput::MouseMove(Vec2 p) { input.MoveMouse(p.x, p.y); }
void ScriptedDriverInput::MouseUp(Vec2 p) { input.ReleaseMouse(p.x, p.y); }

bool ScriptedDriverInput::Touch(int id, const std::string& phase, Vec2 p) {
    // The match is exact, case included: "began" is found, "Began" is not.
    static const std::pair<const char*, TouchPhase> PHASES[] = {
        {"began", TouchPhase::Began},   {"moved", TouchPhase::Moved},         {"stationary", TouchPhase::Stationary},
        {"ended", TouchPhase::Ended},   {"cancelled", TouchPhase::Canceled},
    };
    for (const auto& [name, value] : PHASES)
        if (phase == name) {
            input.Touch(id, value, p.x, p.y);
            return true;
        }
    return false;
}

bool ScriptedDriverInput::Key(const std::string& name, bool down) {
    // Holds no value until FindKey succeeds, so nothing may read it before that test.
    KeyCode key;
    if (!InputEventText::FindKey(name, key)) return false;
    input.Key(key, down);
    return true;
}

}  // namespace droplet
