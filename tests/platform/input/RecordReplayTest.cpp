/*
 * Records input to a text file, plays it back, and checks that the world passes through the same
 * states. Play scripts a session, InputDrivenMover turns what Input reads into movement, and Run
 * steps the scene and collects a state hash for each frame. Recording and replay belong to the
 * process-wide InputSystem::Main(), so Fresh resets it and the world between runs, and the fixture
 * resets it again at the end. The remaining tests give replay text to the input system or to an
 * InputReplay alone, to check refusals, early stops and the order of events.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/JsonText.h"
#include "platform/input/InputFixture.h"
#include "platform/input/InputReplay.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/StateHash.h"
#include "platform/scene/World.h"

namespace droplet::test {
namespace {

// Moves its object by what Input reads, so that the state hash depends on
// every kind of input.
class InputDrivenMover : public Component {
public:
    // Each kind of input adds an amount of its own, so an event that is lost, or applied in
    // another frame, leaves the object somewhere else and changes the hash.
    void Update() override {
        Vec3 d(Input::GetAxis("Horizontal"), Input::GetAxisRaw("Vertical"), 0.0f);
        if (Input::GetMouseButton(0)) d.z += 1.0f;
        // The place of the press counts too: at (100, 200) it adds (0.1, 0.2) to the velocity for
        // that frame.
        if (Input::GetMouseButtonDown(0)) d += Vec3(Input::mousePosition(), 0.0f) * 0.001f;
        if (Input::GetKeyDown(KeyCode::Space)) d.y += 3.0f;
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            if (t.phase == TouchPhase::Moved) d.x += t.deltaPosition.x * 0.01f;
            if (t.phase == TouchPhase::Ended) d.z -= 2.0f;
        }
        d.x += Input::GetAxis("Mouse X") * 0.1f;
        transform().Translate(d * world().time.deltaTime());
    }
};

// The process id keeps test processes that run at the same time out of each other's files.
std::filesystem::path TempFolder() {
    return std::filesystem::temp_directory_path() / ("droplet-input-" + std::to_string(getpid()));
}

// Creates the folder on each call, because the fixture removes it after every test.
std::string TempPath(const std::string& name) {
    std::filesystem::create_directories(TempFolder());
    return (TempFolder() / name).string();
}

// Gives an empty string if the file can't be opened. A recording has to be stopped before it is
// read here, or its end may not be written yet.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Must stay above the last frame Play acts on, 230, or a replay would still have events left when
// Run ends.
constexpr int FRAMES = 240;

// A player's session, by frame.
void Play(ScriptedInput& in, int frame) {
    switch (frame) {
        case 10: in.Key(KeyCode::D, true); break;
        case 40: in.Key(KeyCode::D, false); break;
        case 50: in.PressMouse(100, 200); break;
        case 52: in.MoveMouse(140, 210); break;
        case 70: in.ReleaseMouse(); break;
        case 80: in.Touch(1, TouchPhase::Began, 500, 500); break;
        case 101: in.Touch(1, TouchPhase::Ended, 600, 500); break;
        case 120: in.SetAxis("Vertical", 0.6f); break;
        case 150: in.SetAxis("Vertical", 0.0f); break;
        case 160:  // a click and a key tap inside one frame
            in.PressMouse(700, 100);
            in.ReleaseMouse();
            in.Key(KeyCode::Space, true);
            in.Key(KeyCode::Space, false);
            break;
        case 200: in.Key(KeyCode::LeftArrow, true); break;
        // Lets go of the left arrow, held since frame 200.
        case 230: in.ReleaseAll(); break;
        default: break;
    }
    // Covers frames 81 to 100, moving x from 505 to 600 by 5 a frame, so the touch ends at frame
    // 101 exactly where the last move left it.
    if (frame > 80 && frame < 101) in.Touch(1, TouchPhase::Moved, 500.0f + 5.0f * (frame - 80), 500);
}

class RecordReplayTest : public InputFixture {
protected:
    ~RecordReplayTest() override {
        InputSystem::Main().Reset();  // closes a recording before its file goes
        std::error_code ignored;
        // This overload reports a failure through the error code; an exception leaving the
        // destructor would end the whole test process.
        std::filesystem::remove_all(TempFolder(), ignored);
    }

    // Loads the engine tests' moving scene with an input-driven mover and
    // runs FRAMES frames, calling play (if any) before each; returns the hash
    // after each.
    std::vector<uint64_t> Run(bool play) {
        // EXPECT and not ASSERT, since ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(LoadTestScene(0));
        world().CreateGameObject("Input mover")->AddComponent<InputDrivenMover>();
        std::vector<uint64_t> hashes;
        // Counts from 1 to match the frame numbers in a recording: what Play queues for frame 160
        // is written as frame 160.
        for (int frame = 1; frame <= FRAMES; ++frame) {
            if (play) Play(input, frame);
            StepFrames(1);
            hashes.push_back(StateHash::Of(world()));
        }
        return hashes;
    }

    // The input system is reset before the new world is attached, the same order as in the
    // fixture's constructor.
    void Fresh() {
        InputSystem::Main().Reset();
        ResetInputWorld();
    }
};

// Runs the scene three times: with the scripted session while recording, with no input at all, and
// with input from the file alone. The idle run guards the comparison, since a replay that fed
// nothing would otherwise pass if input made no difference.
TEST_F(RecordReplayTest, ARecordedSessionReplaysToTheSameStateEveryFrame) {
    const std::string path = TempPath("session.txt");
    ASSERT_TRUE(InputSystem::Main().StartRecording(path));
    std::vector<uint64_t> recorded = Run(true);
    InputSystem::Main().StopRecording();

    Fresh();
    std::vector<uint64_t> idle = Run(false);
    ASSERT_NE(idle.back(), recorded.back()) << "the input must change the outcome for this test to mean anything";

    Fresh();
    ASSERT_TRUE(InputSystem::Main().StartReplay(path));
    std::vector<uint64_t> replayed = Run(false);
    EXPECT_FALSE(InputSystem::Main().replaying()) << "every event was fed";
    // The loop below indexes both lists by the length of the recorded one, so a difference in size
    // has to stop the test first.
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i)
        ASSERT_EQ(replayed[i], recorded[i]) << "first difference at frame " << i + 1;
    EXPECT_FALSE(log().Contains("replay"));
}

TEST_F(RecordReplayTest, RecordingAReplayWritesTheSameFile) {
    const std::string first = TempPath("first.txt");
    const std::string second = TempPath("second.txt");
    ASSERT_TRUE(InputSystem::Main().StartRecording(first));
    Run(true);
    InputSystem::Main().StopRecording();

    Fresh();
    ASSERT_TRUE(InputSystem::Main().StartReplay(first));
    // Recording while a replay runs writes down the events the replay feeds, so the second file
    // can only match if each is applied in the frame it was read for.
    ASSERT_TRUE(InputSystem::Main().StartRecording(second));
    Run(false);
    InputSystem::Main().StopRecording();

    std::string text = ReadAll(first);
    // Searching backwards from position 0 matches only at the very start of the text.
    EXPECT_EQ(text.rfind("droplet-input 1\n", 0), 0u);
    EXPECT_NE(text.find("160 mouse-button 0 down"), std::string::npos) << text;
    EXPECT_NE(text.find("161 mouse-button 0 up"), std::string::npos) << "the click's release applies a frame later";
    EXPECT_EQ(ReadAll(second), text);
}

TEST_F(RecordReplayTest, LiveInputIsIgnoredWhileAReplayHasEventsLeft) {
    // The only event is at frame 3, so the replay shuts out live input for frames 1 to 3, the last
    // one included. The S pressed meanwhile is dropped, not kept for later, which is why it is
    // pressed again below.
    ASSERT_TRUE(InputSystem::Main().StartReplayText("droplet-input 1\n3 key W down\n", "short"));
    input.Key(KeyCode::S, true);
    StepFrames(3);
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::S));
    EXPECT_FALSE(InputSystem::Main().replaying());
    input.Key(KeyCode::S, true);  // played out: live input counts again
    StepFrames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::S));
}

TEST_F(RecordReplayTest, ABadLineIsReportedWithItsNumberAndTheReplayStopsThere) {
    const char* text =
        "droplet-input 1\n"
        "# a comment\n"
        "2 key D down\n"
        "\n"
        "4 key D up\n"
        "6 kye W down\n"
        "8 key S down\n";
    ASSERT_TRUE(InputSystem::Main().StartReplayText(text, "broken.txt"));
    EXPECT_TRUE(log().Contains("replay broken.txt:6: unknown event 'kye'"))
        << (log().Lines().empty() ? "" : log().Lines()[0]);
    EXPECT_TRUE(log().Contains("the replay stops before this line"));
    StepFrames(2);
    EXPECT_TRUE(Input::GetKey(KeyCode::D));
    StepFrames(2);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    // Brings the world to frame 10, past both the bad line's frame 6 and the S at frame 8.
    StepFrames(6);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::S)) << "nothing after the bad line plays";
}

TEST(InputReplay, FilesThatCannotPlayAreRefused) {
    struct Case {
        const char* text;
        bool loads;
        size_t events;
        const char* message;
    } cases[] = {
        {"", false, 0, "replay t: empty"},
        {"# only a comment\n", false, 0, "replay t: empty"},
        {"1 key D down\n", false, 0, "replay t:1: expected the header"},
        {"droplet-input 2\n1 key D down\n", false, 0, "replay t:1: expected the header"},
        {"droplet-input 1\n5 key D down\n3 key D up\n", true, 1, "replay t:3: frame 3 comes after frame 5"},
        {"droplet-input 1\r\n1 key D down\r\n2 key D up\r\n", true, 2, nullptr},  // Windows line ends
        {"droplet-input 1\n1 key D down\n1 key D up", true, 2, nullptr},          // no final newline
        {"droplet-input 1\n1 key D down\n2 key " "\f\v" " up\n", true, 1, "replay t:3: unknown key"},
        {"droplet-input 1\n1 touch 99999999999 Began 1 2\n", true, 0, "replay t:2: finger id '99999999999' is not"},
        {"droplet-input 1\n1 mouse-move 1e39 2\n", true, 0, "replay t:2: position '1e39 2' is not two finite numbers"},
        {"droplet-input 1\n99999999999999999999 key D down\n", true, 0, "replay t:2: frame '99999999999999999999'"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        InputReplay r;
        EXPECT_EQ(r.LoadText(c.text, "t"), c.loads) << c.text;
        EXPECT_EQ(r.eventCount(), c.events) << c.text;
        // A null message marks a row that must load without logging anything.
        if (c.message) {
            EXPECT_TRUE(log.Contains(c.message)) << c.text << " gave: " << (log.Lines().empty() ? "" : log.Lines()[0]);
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.text;
        }
    }
    LogCapture log;
    InputReplay r;
    EXPECT_FALSE(r.Load("/nonexistent-folder/replay.txt"));
    EXPECT_TRUE(log.Contains("cannot read it"));
    // Devices, FIFOs and folders are refused without reading them.
    for (const char* path : {"/dev/zero", "/dev/null", "/"}) {
        // Without this, the message logged for an earlier path would satisfy the check for the
        // next one.
        log.Clear();
        EXPECT_FALSE(r.Load(path)) << path;
        EXPECT_TRUE(log.Contains("not a regular file")) << path;
    }
}

// A line longer than the limit stops the replay there; the log line quotes
// only its start.
TEST(InputReplay, AnOverlongLineStopsTheReplayWithAShortQuote) {
    LogCapture log;
    InputReplay r;
    // The third line is over a million characters long. The one after it is well formed but must
    // not load, so a single event is left.
    const std::string text = "droplet-input 1\n1 key D down\n2 key " + std::string(1 << 20, 'A') + " up\n3 key D up\n";
    EXPECT_TRUE(r.LoadText(text, "t"));
    EXPECT_EQ(r.eventCount(), 1u);
    EXPECT_TRUE(r.stoppedEarly());
    ASSERT_EQ(log.Lines().size(), 1u);
    // The quote holds MAX_QUOTE characters before the dots, and "2 key " takes up six of them.
    EXPECT_EQ(log.Lines()[0], "replay t:3: the line is longer than 256 bytes (the limit, InputReplay::MAX_LINE_BYTES): '2 key " +
                                  std::string(JsonText::MAX_QUOTE - 6, 'A') + "...'; the replay stops before this line");
}

// Frames are asked for in rising order. Frame 2 has no events and gives none, yet the replay isn't
// finished until frame 3's event has been taken.
TEST(InputReplay, EventsComeOutAtTheirFramesInOrder) {
    InputReplay r;
    ASSERT_TRUE(r.LoadText("droplet-input 1\n1 key A down\n1 key D down\n3 key A up\n", "t"));
    std::vector<InputEvent> out;
    r.TakeFrame(1, out);
    EXPECT_EQ(out, (std::vector<InputEvent>{InputEvent::Key(KeyCode::A, true), InputEvent::Key(KeyCode::D, true)}));
    out.clear();
    r.TakeFrame(2, out);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(r.finished());
    r.TakeFrame(3, out);
    EXPECT_EQ(out, (std::vector<InputEvent>{InputEvent::Key(KeyCode::A, false)}));
    EXPECT_TRUE(r.finished());
}

// StartRecording doesn't create missing folders, so this path can't be opened.
TEST_F(RecordReplayTest, AnUnwritableRecordingIsRefused) {
    EXPECT_FALSE(InputSystem::Main().StartRecording("/nonexistent-folder/x/rec.txt"));
    EXPECT_TRUE(log().Contains("input recording: cannot write /nonexistent-folder/x/rec.txt"));
}

// A recording that the disk cannot hold says so when it ends.
TEST_F(RecordReplayTest, ARecordingThatCouldNotBeWrittenWholeSaysSoWhenItEnds) {
    // On Linux this device opens normally but refuses every write for lack of space, so starting
    // succeeds and the failure is reported by StopRecording.
    ASSERT_TRUE(InputSystem::Main().StartRecording("/dev/full"));
    Run(true);
    EXPECT_FALSE(InputSystem::Main().StopRecording());
    EXPECT_EQ(log().Count("the recording is incomplete"), 1);
    EXPECT_TRUE(InputSystem::Main().StopRecording()) << "nothing is recording any more";

    // The earlier failure must not carry over into a new recording.
    ASSERT_TRUE(InputSystem::Main().StartRecording(TempPath("whole.txt")));
    Run(true);
    EXPECT_TRUE(InputSystem::Main().StopRecording());
}

}  // namespace
}  // namespace droplet::test
