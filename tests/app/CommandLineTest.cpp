/*
 * Tests the command line from the argument text to the exit code of a run. The parser tests work
 * on Options alone. The log and asset tests build a temporary folder, call Commands in this same
 * process and compare its return value with the captured output. Since the log, the environment
 * and the link settings are shared by the whole process, a test that changes them has to put them
 * back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/registration/RegisterComponents.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"

namespace droplet::test {
namespace {

// One row of the parse table. errorFragment is read only when ok is false, so accepted rows leave
// it empty.
struct ParseCase {
    std::vector<std::string> args;
    bool ok;
    std::string errorFragment;
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

// Looks for a fragment and not the whole message, so the wording around it can change without
// breaking the table.
TEST_P(CommandLineParse, AcceptsGoodArgumentsAndNamesTheBadOne) {
    const ParseCase& c = GetParam();
    Options o;
    std::string error;
    EXPECT_EQ(CommandLine::Parse(c.args, o, error), c.ok) << error;
    if (!c.ok) {
        EXPECT_NE(error.find(c.errorFragment), std::string::npos) << error;
    }
}

// The limits are tested from both sides: seed 4294967295 is the largest 32-bit value and passes,
// one more fails; --dt passes at 0.001 and 1 and fails at 0.0009 and 1.01. The nan row matters
// because nan compares false with both limits, so a check written as "below the minimum or above
// the maximum" would let it through.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineParse,
    ::testing::Values(ParseCase{{"--headless", "--scene", "1", "--frames", "600"}, true, ""},
                      ParseCase{{"--seed", "4294967295", "--dt", "0.02"}, true, ""},
                      ParseCase{{"--scene"}, false, "--scene needs a value"},
                      ParseCase{{"--scene", "-1"}, false, "build index"},
                      ParseCase{{"--scene", "1x"}, false, "'1x'"},
                      ParseCase{{"--scene", "scenes/sample_ui.json"}, true, ""},
                      ParseCase{{"--scene", "/etc/scenes.json"}, false, "under the asset folder"},
                      ParseCase{{"--scene", "../scenes/x.json"}, false, "'../scenes/x.json'"},
                      ParseCase{{"--scene", "scenes/../../x.json"}, false, "under the asset folder"},
                      ParseCase{{"--scene", "scenes/menu.txt"}, false, "under the asset folder"},
                      ParseCase{{"--frames", "many"}, false, "--frames"},
                      ParseCase{{"--dt", "0"}, false, "--dt"},
                      ParseCase{{"--dt", "nan"}, false, "--dt"},
                      ParseCase{{"--dt", "1e-8"}, false, "--dt takes seconds from 0.001 to 1, got '1e-8'"},
                      ParseCase{{"--dt", "0.0009"}, false, "--dt"},
                      ParseCase{{"--dt", "0.001"}, true, ""},
                      ParseCase{{"--dt", "1"}, true, ""},
                      ParseCase{{"--dt", "1.01"}, false, "--dt"},
                      ParseCase{{"--seed", "4294967296"}, false, "--seed"},
                      ParseCase{{"--size", "800x600"}, true, ""},
                      ParseCase{{"--size", "800"}, false, "WIDTHxHEIGHT"},
                      ParseCase{{"--size", "10x600"}, false, "'10x600'"},
                      ParseCase{{"--size", "800x-6"}, false, "'800x-6'"},
                      ParseCase{{"--safe-area", "0,90,0,40"}, true, ""},
                      ParseCase{{"--safe-area", "0,90,0"}, false, "LEFT,TOP,RIGHT,BOTTOM"},
                      ParseCase{{"--safe-area", "0,90,0,-4"}, false, "'0,90,0,-4'"},
                      ParseCase{{"--safe-area", "0,90,0,40,7"}, false, "'0,90,0,40,7'"},
                      ParseCase{{"--safe-area"}, false, "--safe-area needs a value"},
                      ParseCase{{"--verbose", "--headless"}, true, ""},
                      ParseCase{{"--data", "/tmp/d", "--ads", "slow"}, true, ""},
                      ParseCase{{"--data"}, false, "--data needs a value"},
                      ParseCase{{"--data", ""}, false, "--data takes a folder"},
                      ParseCase{{"--ads", "sometimes"}, false, "--ads takes fill, nofill, slow or settings, got 'sometimes'"},
                      ParseCase{{"--fly"}, false, "unknown argument '--fly'"}));

// adsGiven separates an absent --ads from one that names a mode, which the value of ads alone
// could not show.
TEST(CommandLineParse, TheAdsAndDataOptions) {
    Options o;
    std::string error;
    ASSERT_TRUE(CommandLine::Parse({"--headless"}, o, error));
    EXPECT_FALSE(o.adsGiven);
    EXPECT_TRUE(o.data.empty());
    const std::pair<const char*, AdFill> modes[] = {
        {"fill", AdFill::Fill}, {"nofill", AdFill::NoFill}, {"slow", AdFill::Slow}, {"settings", AdFill::Settings}};
    for (const auto& [text, fill] : modes) {
        // New options for each mode, so that a value left from the previous one cannot make the
        // check pass.
        Options m;
        ASSERT_TRUE(CommandLine::Parse({"--ads", text, "--data", "saves"}, m, error)) << text;
        EXPECT_TRUE(m.adsGiven);
        EXPECT_EQ(m.ads, fill) << text;
        EXPECT_EQ(m.data, "saves");
    }
}

// Gives many options in one call, so an option that takes one argument too many or too few upsets
// those after it.
TEST(CommandLineParse, ReadsEveryValue) {
    Options o;
    std::string error;
    ASSERT_TRUE(CommandLine::Parse({"--headless", "--scene", "1", "--frames", "30", "--seed", "7", "--dt", "0.05",
                                    "--assets", "/x", "--size", "1920x1080", "--autoplay", "--verbose",
                                    "--safe-area", "12,90,0,40"},
                                   o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scene, 1);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_FLOAT_EQ(o.dt, 0.05f);
    EXPECT_EQ(o.assets, "/x");
    EXPECT_EQ(o.windowWidth, 1920);
    EXPECT_EQ(o.windowHeight, 1080);
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.verbose);
    // The order is left, top, right, bottom. The four numbers all differ, so a swapped pair is
    // noticed.
    EXPECT_EQ(o.safeInsets, Vec4(12, 90, 0, 40));
}

// The debug log of a run: a file in the state folder, the terminal only
// when asked; a folder that cannot be made costs one line and nothing else.
class DebugLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/droplet-state-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        const char* old = std::getenv("XDG_STATE_HOME");
        // Copied at once, because a later setenv may invalidate the pointer from getenv. hadOld is
        // kept apart from the text to tell an unset variable from an empty one.
        if (old) saved = old;
        hadOld = old != nullptr;
    }
    void TearDown() override {
        // The file is closed before its folder is deleted, and the terminal output that a verbose
        // run switched on is switched off for the tests that follow.
        Log::CloseFile();
        Log::SetTerminal(false);
        if (hadOld)
            setenv("XDG_STATE_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
        std::system(("rm -rf " + dir).c_str());
    }
    // A file that cannot be opened reads as an empty string, so a missing log shows up as a failed
    // comparison.
    static std::string Read(const std::string& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir, saved;
    bool hadOld = false;
};

TEST_F(DebugLogTest, GoesToTheStateFolderAndToTheTerminalOnlyWhenVerbose) {
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    // Both rounds write to the same path. The second still expects a single line, so StartLog has
    // to begin the file anew; appending would give "Count 1" twice.
    for (bool verbose : {false, true}) {
        Options o;
        o.verbose = verbose;
        // Capturing starts before StartLog, so the empty text expected in the quiet round also
        // covers anything StartLog itself prints.
        testing::internal::CaptureStderr();
        Commands::StartLog(o);
        Log::Write("Count 1");
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string file = dir + "/state/droplet-run/" + Commands::LOG_FILE;
        EXPECT_EQ(Log::FilePath(), file);
        EXPECT_EQ(Read(file), "Count 1\n") << "verbose " << verbose;
        EXPECT_EQ(err, verbose ? "Count 1\n" : "") << "verbose " << verbose;
    }
}

TEST_F(DebugLogTest, AFolderThatCannotBeMadeCostsOneLineAndTheRunGoesOn) {
    // A plain file takes the place of the state folder. No folder can be made below a file,
    // whatever rights the user running the test has.
    std::ofstream(dir + "/taken") << "a file where the folder would go";
    setenv("XDG_STATE_HOME", (dir + "/taken").c_str(), 1);
    testing::internal::CaptureStderr();
    Commands::StartLog(Options{});
    // Created after StartLog, so it holds only what is logged from here on.
    LogCapture capture;
    Log::Write("Count 1");
    const std::string err = testing::internal::GetCapturedStderr();
    // The single line is the complaint about the folder. The logged "Count 1" must not be on the
    // terminal, and the empty FilePath shows that no log file is in use.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(dir + "/taken/droplet-run/"), std::string::npos) << err;
    EXPECT_EQ(err.find("Count 1"), std::string::npos) << err;
    EXPECT_EQ(Log::FilePath(), "");
    EXPECT_TRUE(capture.Contains("Count 1")) << "tests and the driver still read every line";
}

// An asset folder of our own, removed afterwards.
class AssetFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // Scene files name component types such as Spinner, so the types have to be known before
        // any scene is read. SetUp runs for each test, so this call is repeated within the
        // process.
        RegisterGameTypes();
        char tmpl[] = "/tmp/droplet-assets-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::system(("mkdir -p " + dir + "/scenes").c_str());
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    // Creates no folders: rel must lie directly in the asset folder or under scenes/. With any
    // other folder the stream does not open and the text is lost without an error.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir + "/" + rel) << text; }
    Options Opts() {
        Options o;
        o.assets = dir;
        // Keeps runs short. Tests that look for "after 5 frames" in the output depend on this
        // number.
        o.frames = 5;
        return o;
    }
    std::string dir;
};

TEST_F(AssetFolder, ValidateReportsEachBrokenSceneAndFailsWithoutStopping) {
    // The third scene is listed but never written. As it comes after the broken one, its message
    // proves that validation went on past the first failure.
    Write("build.json", R"({"scenes": ["scenes/good.json", "scenes/bad.json", "scenes/missing.json"]})");
    Write("scenes/good.json", R"({"objects": [{"name": "a", "components": [{"type": "Spinner"}]}]})");
    Write("scenes/bad.json", R"({"objects": [{"name": "a", "components": [{"type": "Spinner", "speed": 1}]}]})");
    testing::internal::CaptureStdout();
    int rc = Commands::Validate(Opts());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 1);
    EXPECT_NE(out.find("scene 0 scenes/good.json: ok"), std::string::npos) << out;
    // The path in front of the message counts from 0: first object, first component, then the
    // field.
    EXPECT_NE(out.find("scenes/bad.json: /objects/0/components/0/speed: unknown field 'speed' of Spinner"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("scenes/missing.json: cannot read the scene file"), std::string::npos) << out;
}

TEST_F(AssetFolder, ValidateNamesASecondAdManagerInAScene) {
    Write("build.json", R"({"scenes": ["scenes/menu.json"]})");
    // One AdManager in the scene is enough to be reported as a second one.
    Write("scenes/menu.json", R"({"objects": [{"name": "Menu Ads", "components": [{"type": "AdManager"}]}]})");
    testing::internal::CaptureStdout();
    int rc = Commands::Validate(Opts());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 1);
    EXPECT_NE(out.find("scenes/menu.json: 'Menu Ads' holds a second AdManager"), std::string::npos) << out;
}

// The three ways a menu's data goes wrong, each named by --validate.
TEST_F(AssetFolder, ValidateNamesABadLevelButtonAnEmptySectionAndALinkOffTheAllowList) {
    Write("build.json", R"({"scenes": ["scenes/menu.json", "scenes/level.json"]})");
    Write("scenes/level.json", R"({"objects": []})");
    // The build has two scenes, so indexes 0 and 1 exist: button "one" loads 1 and is fine, button
    // "two" loads 2 and is one past the end.
    Write("scenes/menu.json", R"({"objects": [
        {"name": "Menu", "components": [{"type": "MainMenuButtons", "id": "menu", "levelsSections": [
            {"sectionName": "Hills", "levelsButtons": ["one", "two"]}, {"sectionName": "Caves", "levelsButtons": []}]}]},
        {"name": "One", "components": [{"type": "Button", "id": "one",
            "onClick": [{"target": "menu", "operation": "LoadLevel", "argument": 1}]}]},
        {"name": "Two", "components": [{"type": "Button", "id": "two",
            "onClick": [{"target": "menu", "operation": "LoadLevel", "argument": 2}]}]}]})");
    // Three of the links use the listed host and only microblogPage does not, so the links add
    // exactly one problem.
    Write("settings.json", R"({"allowedLinkHosts": ["ok.example"], "links": {"storePage": "https://ok.example/s",
        "socialPage": "https://ok.example/f", "microblogPage": "https://other.example/t",
        "videoChannel": "https://ok.example/v"}})");
    testing::internal::CaptureStdout();
    EXPECT_EQ(Commands::Validate(Opts()), 1);
    std::string out = testing::internal::GetCapturedStdout();
    // With the button and the empty section that makes the 3 problems of the summary line, so an
    // extra false report would fail the test as well. The level scene must still be reported as
    // ok.
    for (const char* expected : {
             "scenes/menu.json: MainMenuButtons on 'Menu': section 0 (\"Hills\"), level button 'Two' loads build "
             "index 2, out of range (the build has 2 scenes)",
             "scenes/menu.json: MainMenuButtons on 'Menu': section 1 (\"Caves\") has no level buttons",
             "scenes/menu.json: MainMenuButtons on 'Menu': the social link \"microblogPage\" "
             "(https://other.example/t) does not open: the host other.example is not on the allow-list",
             "scene 0 scenes/menu.json: 3 problem(s)", "scene 1 scenes/level.json: ok"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    // These settings belong to Application and outlive the test. The checks above are EXPECT and
    // not ASSERT, so a failure there still reaches this reset.
    Application::SetAllowedLinkHosts({});
    Application::SetLinks({});
}

// A level that saves its win under another button's number breaks the
// chain of unlocks across scenes: --validate names it and fails.
TEST_F(AssetFolder, ValidateNamesABrokenUnlockChain) {
    // Buttons are counted from 0 across the section: "one" is button 0 and loads scene 1, "two" is
    // button 1 and loads scene 2. The level behind a button has to save under that button's
    // number.
    Write("build.json", R"({"scenes": ["scenes/menu.json", "scenes/one.json", "scenes/two.json"]})");
    Write("scenes/menu.json", R"({"objects": [
        {"name": "Menu", "components": [{"type": "MainMenuButtons", "id": "menu", "levelsSections": [
            {"sectionName": "Hills", "levelsButtons": ["one", "two"]}]}]},
        {"name": "One", "components": [{"type": "Button", "id": "one",
            "onClick": [{"target": "menu", "operation": "LoadLevel", "argument": 1}]}]},
        {"name": "Two", "components": [{"type": "Button", "id": "two",
            "onClick": [{"target": "menu", "operation": "LoadLevel", "argument": 2}]}]}]})");
    // Leaves CurrentLevelCount out and must pass as level 0; the total of 1 problem below confirms
    // that only the second level is named.
    Write("scenes/one.json", R"({"objects": [{"name": "Run", "components": [{"type": "GameManager"}]}]})");
    Write("scenes/two.json",
          R"({"objects": [{"name": "Run", "components": [{"type": "GameManager", "CurrentLevelCount": 0}]}]})");
    testing::internal::CaptureStdout();
    EXPECT_EQ(Commands::Validate(Opts()), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("scenes/two.json: GameManager saves its win as level 0, but it is the menu's button 1 ('Two'): "
                       "CurrentLevelCount must be 1"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("unlock chain: 1 problem(s)"), std::string::npos) << out;
}

// Writes no file at all, so both commands fail at the first thing they read. The text is looked
// for in the first log line, ahead of anything logged later.
TEST_F(AssetFolder, AMissingBuildListIsOneLineAndANonZeroExit) {
    LogCapture log;
    EXPECT_NE(Commands::Headless(Opts()), 0);
    EXPECT_NE(Commands::Validate(Opts()), 0);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines()[0].find("build.json: cannot read the build list"), std::string::npos) << log.Lines()[0];
}

TEST_F(AssetFolder, ASceneIndexOutOfRangeIsRefused) {
    Write("build.json", R"({"scenes": ["scenes/good.json"]})");
    Write("scenes/good.json", R"({"objects": []})");
    Options o = Opts();
    // With one scene in the build only index 0 exists. The exit code is 2 here, while a scene file
    // that fails to load gives 1.
    o.scene = 3;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Commands::Headless(o), 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("--scene 3 is out of range"), std::string::npos) << err;
}

TEST_F(AssetFolder, ASceneFileOutsideTheBuildListRunsByName) {
    Write("build.json", R"({"scenes": ["scenes/good.json"]})");
    Write("scenes/good.json", R"({"objects": []})");
    Write("scenes/extra.json", R"({"objects": [{"name": "a", "components": [{"type": "Spinner"}]}]})");
    Options o = Opts();
    std::string error;
    // Parses into options that already hold the folder and the frame count, which have to survive
    // because only --scene is given.
    ASSERT_TRUE(CommandLine::Parse({"--scene", "scenes/extra.json"}, o, error)) << error;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Commands::Headless(o), 0);
    std::string out = testing::internal::GetCapturedStdout();
    // A scene started by file name has no build index and is printed as -1.
    EXPECT_NE(out.find("scene -1 after 5 frames"), std::string::npos) << out;

    // Reuses the same options and changes only the file name, so the different exit code comes
    // from the absent file.
    o.sceneFile = "scenes/absent.json";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Commands::Headless(o), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("scenes/absent.json did not load"), std::string::npos) << err;
}

TEST_F(AssetFolder, AHeadlessRunPrintsTheSameHashForTheSameSeed) {
    Write("build.json", R"({"scenes": ["scenes/s.json"]})");
    // Both components are there to change the object from frame to frame, so that one more frame
    // leads to another state.
    Write("scenes/s.json", R"({"objects": [{"name": "a", "components": [{"type": "Spinner"}, {"type": "Mover", "velocity": [0, 0, 1]}]}]})");
    auto run = [&](int frames) {
        Options o = Opts();
        o.frames = frames;
        testing::internal::CaptureStdout();
        EXPECT_EQ(Commands::Headless(o), 0);
        return testing::internal::GetCapturedStdout();
    };
    std::string a = run(30), b = run(30), c = run(31);
    EXPECT_NE(a.find("state hash "), std::string::npos);
    EXPECT_EQ(a, b);
    // Compares from the hash onwards. The text before it may hold the frame count, which would
    // make the outputs of 30 and 31 frames differ even with equal hashes.
    EXPECT_NE(a.substr(a.find("state hash")), c.substr(c.find("state hash")));
}

// A run whose recording could not be written whole, or whose replay a bad
// line cut short, says so and exits 1; the run itself still goes to its end.
TEST_F(AssetFolder, IncompleteRecordingsAndCutReplaysExitOne) {
    Write("build.json", R"({"scenes": ["scenes/s.json"]})");
    Write("scenes/s.json", R"({"objects": [{"name": "a", "components": [{"type": "Spinner"}]}]})");
    Write("good.replay", "droplet-input 1\n2 key LeftArrow down\n3 key LeftArrow up\n");
    // The bad line carries a key name of a million letters, to check further down that messages do
    // not repeat it in full.
    Write("cut.replay", "droplet-input 1\n2 key LeftArrow down\n3 key " + std::string(1000000, 'A') + " down\n");
    // Nothing ever writes to this FIFO. An ordinary blocking open for reading would wait for a
    // writer without end, so the replay has to be turned down without waiting.
    ASSERT_EQ(::mkfifo((dir + "/fifo.replay").c_str(), 0600), 0);
    // An empty record or replay leaves that feature out of the run. A null message means that only
    // the exit code is checked.
    struct Case {
        const char* what;
        std::string record, replay;
        int rc;
        const char* message;
    };
    // /dev/full can be opened but fails each write for lack of space, so the error appears only
    // once data is written out, unlike the missing folder, which fails on opening.
    const Case cases[] = {
        {"a recording to a full disk", "/dev/full", "", 1, "the recording /dev/full is incomplete"},
        {"a recording to a folder that does not exist", dir + "/no/such/folder/r.txt", "", 1, nullptr},
        {"a recording that works", dir + "/r.txt", "", 0, nullptr},
        {"a replay cut short", "", dir + "/cut.replay", 1, "stopped early at a bad line"},
        {"a replay of a FIFO", "", dir + "/fifo.replay", 1, nullptr},
        {"a replay that works", "", dir + "/good.replay", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Options o = Opts();
        o.record = c.record;
        o.replay = c.replay;
        LogCapture log;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Commands::Headless(o), c.rc);
        // The text is not needed, but the capture has to end here: the test library allows one
        // capture of a stream at a time, and the next case starts another.
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        if (c.message) {
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
        }
        for (const std::string& line : log.Lines()) EXPECT_LT(line.size(), 400u) << "a log line quotes a short prefix";
    }
}

// A --dt that the engine's frame clamp shortens is said once; the run goes on.
TEST_F(AssetFolder, ADtLongerThanTheClampIsReportedOnce) {
    Write("build.json", R"({"scenes": ["scenes/s.json"]})");
    Write("scenes/s.json", R"({"objects": []})");
    // Both steps must end at 5 x 0.1 = 0.50 s. Without the clamp the first would reach 5.00 s. The
    // second is exactly the limit and must bring no message.
    for (float dt : {1.0f, 0.1f}) {
        Options o = Opts();
        o.dt = dt;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(Commands::Headless(o), 0);
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find("after 5 frames (0.50 s)"), std::string::npos) << out;
        const std::string said = "--dt 1 is longer than the longest frame step (0.1 s)";
        EXPECT_EQ(err.find(said) != std::string::npos, dt > 0.1f) << err;
        // The first and the last position are equal when the message occurs once, and also when it
        // is absent, as both searches then return npos.
        EXPECT_EQ(err.find(said), err.rfind(said)) << err;
    }
}

}  // namespace
}  // namespace droplet::test
