#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/InputEvent.h"

namespace droplet {

// The text form of recorded input: a header line, then one line per event,
// tagged with the frame (1 = the first frame of the recording) at which it
// applied:
//
//   droplet-input 1
//   1 mouse-move 540 960
//   1 mouse-button 0 down
//   2 mouse-button 0 up
//   4 key LeftArrow down
//   5 touch 3 Began 100 200
//   9 stick Horizontal -0.5
//   12 release-all
//
// Numbers are written with enough digits to read back as the same float.
// Blank lines and lines starting with '#' are ignored.
class InputEventText {
public:
    static constexpr const char* HEADER = "droplet-input 1";

    // One event line, without a newline.
    static std::string Format(uint64_t frame, const InputEvent& event);
    // Reads one event line. On failure returns false and sets error to what
    // is wrong with it (without the line number).
    static bool Parse(std::string_view line, uint64_t& frame, InputEvent& event, std::string& error);

    // Names as the text form and logs write them ("LeftArrow", "Began").
    static const char* KeyName(KeyCode key);
    static bool FindKey(std::string_view name, KeyCode& out);
    static const char* PhaseName(TouchPhase phase);
    static bool FindPhase(std::string_view name, TouchPhase& out);
};

}  // namespace droplet
