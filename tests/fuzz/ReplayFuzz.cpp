// Recorded input: every line that loads writes back as a line that loads to
// the same event, and the input system takes the whole replay.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/input/InputEventText.h"
#include "platform/input/InputReplay.h"
#include "platform/input/InputSystem.h"

using namespace droplet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUpGame();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    InputReplay replay;
    replay.LoadText(text, "fuzz.replay");
    std::vector<InputEvent> events;
    // Frames 1 to 64 are taken one at a time, then a single jump to the largest number asks for
    // the rest, so an event at a huge frame number does not mean counting up to it.
    for (uint64_t frame = 1; !replay.finished(); frame = frame < 64 ? frame + 1 : UINT64_MAX) {
        const size_t before = events.size();
        replay.TakeFrame(frame, events);
        for (size_t i = before; i < events.size(); ++i) {
            // Events taken at the jump are written under frame 64; the number only has to survive
            // the round trip.
            const uint64_t written = frame < 64 ? frame : 64;
            const std::string line = InputEventText::Format(written, events[i]);
            uint64_t readFrame = 0;
            InputEvent read;
            std::string error;
            fuzz::Require(InputEventText::Parse(line, readFrame, read, error), "'" + line + "' does not read back: " + error);
            fuzz::Require(readFrame == written && read == events[i], "'" + line + "' reads back as another event");
        }
    }

    InputSystem& input = InputSystem::Main();
    input.Reset();
    input.StartReplayText(text, "fuzz.replay");
    // The cap of 64 polls bounds the time spent on a replay whose events lie far ahead.
    for (int i = 0; i < 64 && input.replaying(); ++i) input.Poll(1.0f / 60.0f);
    input.Reset();
    return 0;
}
