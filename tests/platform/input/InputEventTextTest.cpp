/*
 * Turns input events into lines of text and back, and checks that nothing is lost on the way.
 * Format writes a frame number and an event as one line; Parse reads such a line into a frame and
 * an event, or returns false and fills in an error text. Key names have their own pair, KeyName
 * and FindKey. No world or input system is involved, since everything passes through arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/InputEventText.h"

namespace droplet::test {
namespace {

TEST(InputEventText, EveryKindOfEventReadsBackAsWritten) {
    // The numbers are picked to be hard to write: 0.1f and -0.33333334f come back equal only if
    // the text keeps enough digits, and 1e-7f and 3.0e7f try both small and large sizes.
    std::vector<InputEvent> events = {
        InputEvent::MouseButton(2, true),
        InputEvent::MouseButton(0, false),
        InputEvent::MouseMove({0.1f, -1234.5678f}),
        InputEvent::Key(KeyCode::Return, true),
        InputEvent::Key(KeyCode::D, false),
        InputEvent::Touch(-3, TouchPhase::Canceled, {1e-7f, 3.0e7f}),
        InputEvent::Touch(42, TouchPhase::Stationary, {540.25f, 960.75f}),
        InputEvent::Stick(1, -0.33333334f),
        InputEvent::ReleaseAll(),
    };
    for (size_t i = 0; i < events.size(); ++i) {
        // Frames start at 100 because Parse refuses frame 0.
        std::string line = InputEventText::Format(100 + i, events[i]);
        uint64_t frame = 0;
        InputEvent back;
        std::string error;
        ASSERT_TRUE(InputEventText::Parse(line, frame, back, error)) << line << ": " << error;
        EXPECT_EQ(frame, 100 + i) << line;
        EXPECT_EQ(back, events[i]) << line;
    }
}

TEST(InputEventText, NamesReadBack) {
    // Walks the values from 0 up to Count, so a new key without a name, or with a name another key
    // has, fails here.
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k) {
        KeyCode back{};
        ASSERT_TRUE(InputEventText::FindKey(InputEventText::KeyName(static_cast<KeyCode>(k)), back));
        EXPECT_EQ(static_cast<int>(back), k);
    }
    KeyCode unused{};
    EXPECT_FALSE(InputEventText::FindKey("escape", unused)) << "names are case-sensitive";
}

// Each message is a fragment searched for in the error, so the wording around it is free to
// change. Numbers must fit their type and use up the whole word: 1e39 is beyond the largest float,
// and 1x has a letter left over.
TEST(InputEventText, BadLinesSayWhatIsWrong) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"", "expected '<frame> <event> ...'"},
        {"7", "expected '<frame> <event> ...'"},
        {"x key D down", "frame 'x' is not a whole number"},
        {"0 key D down", "frame '0' is not a whole number of at least 1"},
        {"-2 key D down", "frame '-2'"},
        {"1.5 key D down", "frame '1.5'"},
        {"99999999999999999999 key D down", "frame '99999999999999999999'"},
        {"3 teleport", "unknown event 'teleport'"},
        {"3 key Q down", "unknown key 'Q'"},
        {"3 key D sideways", "expected 'down' or 'up', got 'sideways'"},
        {"3 key D", "expected '<frame> key <name> down|up'"},
        {"3 key D down now", "expected '<frame> key <name> down|up'"},
        {"3 mouse-button 3 down", "mouse button '3' is not 0, 1 or 2"},
        {"3 mouse-button left down", "mouse button 'left'"},
        {"3 mouse-move 1", "expected '<frame> mouse-move <x> <y>'"},
        {"3 mouse-move 1 nan", "is not two finite numbers"},
        {"3 mouse-move 1 inf", "is not two finite numbers"},
        {"3 mouse-move 1e39 0", "is not two finite numbers"},
        {"3 mouse-move 1x 0", "is not two finite numbers"},
        {"3 touch 1 Hover 0 0", "unknown touch phase 'Hover'"},
        {"3 touch one Began 0 0", "finger id 'one'"},
        {"3 touch 1 Began 0", "expected '<frame> touch <finger> <phase> <x> <y>'"},
        {"3 stick Sideways 1", "unknown stick axis 'Sideways'"},
        {"3 stick Horizontal fast", "stick value 'fast'"},
        {"3 release-all now", "expected '<frame> release-all'"},
    };
    for (const Case& c : cases) {
        uint64_t frame = 0;
        InputEvent e;
        std::string error;
        EXPECT_FALSE(InputEventText::Parse(c.line, frame, e, error)) << c.line;
        EXPECT_NE(error.find(c.message), std::string::npos) << "'" << c.line << "' gave: " << error;
    }
}

}  // namespace
}  // namespace droplet::test
