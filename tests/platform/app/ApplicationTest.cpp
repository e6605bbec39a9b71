#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Log.h"

namespace droplet::test {
namespace {

class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() {
        Application::SetAllowedLinkHosts({"allowed.host", "Docs.Example.org"});
        Application::SetProcessLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    ~ApplicationTest() override {
        Application::SetProcessLauncher(nullptr);
        Application::SetAllowedLinkHosts({});
        Application::ClearQuitRequest();
    }

    LogCapture log;
    std::vector<std::vector<std::string>> launched;
};

TEST_F(ApplicationTest, RefusedAddressesLogOneLineAndStartNothing) {
    const std::string longPath(Application::MAX_LINK_LENGTH, 'a');
    const std::string cases[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "javascript://allowed.host/%0aalert(1)",
        "data:text/html,hello",
        "http://allowed.host/",
        "HTTP://allowed.host/",
        "ftp://allowed.host/",
        "//allowed.host/",
        "allowed.host",
        "user@allowed.host",
        "https:allowed.host",
        "https:/allowed.host",
        "https:///allowed.host/",
        "https://",
        "https://?q",
        "https://user@allowed.host/",
        "https://user:secret@allowed.host/",
        "https://allowed.host@evil.com/",
        "https://allowed.host\\@evil.com/",
        "https:\\\\allowed.host/",
        "https://allowed.host\\",
        "https://allowed.host:443/",
        "https://allowed.host:8080/",
        "https://allowed.host:/",
        "https://evil.com/",
        "https://evilallowed.host/",
        "https://allowed.host.evil.com/",
        "https://sub.allowed.host/",
        "https://allowed.host./",
        "https://.allowed.host/",
        "https://%61llowed.host/",
        "https://[::1]/",
        "https://127.0.0.1/",
        "https://evil.com#@allowed.host",
        "https://evil.com?@allowed.host",
        " https://allowed.host/",
        "https://allowed.host/ ",
        "https://allowed.host/a b",
        "https://allowed.host/\n",
        "https://allowed.host/\t",
        std::string("https://allowed.host/\0x", 23),
        "https://allowed.host/caf\xc3\xa9",
        "https://allowed.host/" + longPath,
    };
    for (const std::string& url : cases) {
        log.Clear();
        EXPECT_FALSE(Application::OpenURL(url)) << url;
        EXPECT_EQ(log.Lines().size(), 1u) << url;
        EXPECT_EQ(log.Count("OpenURL: refused"), 1) << url;
        for (const auto& line : log.Lines()) EXPECT_EQ(line.find('\n'), std::string::npos) << "one line: " << line;
    }
    EXPECT_TRUE(launched.empty());
}

TEST_F(ApplicationTest, ARefusalSaysWhy) {
    struct Case {
        std::string url, reason;
    } cases[] = {
        {"", "empty"},
        {"http://allowed.host/", "only https:// addresses open"},
        {"https://user@allowed.host/", "has a user name"},
        {"https://allowed.host:443/", "names a port"},
        {"https://allowed.host\\@evil.com/", "backslash"},
        {"https://allowed.host/a b", "a space, a control or a non-ASCII character"},
        {"https:///x", "has no host"},
        {"https://%61llowed.host/", "not a plain host name"},
        {"https://Evil.com/", "the host evil.com is not on the allow-list"},
        {"https://allowed.host/" + std::string(Application::MAX_LINK_LENGTH, 'a'), "longer than 2048 characters"},
    };
    for (const Case& c : cases) {
        std::string opened = "untouched", reason;
        EXPECT_FALSE(Application::CheckLink(c.url, opened, reason)) << c.url;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.url << " gave: " << reason;
        EXPECT_EQ(opened, "untouched");
    }
}

TEST_F(ApplicationTest, AllowedAddressesStartXdgOpenWithTheAddressAsItsOnlyArgument) {
    struct Case {
        std::string url, opened;
    } cases[] = {
        {"https://allowed.host", "https://allowed.host"},
        {"https://allowed.host/", "https://allowed.host/"},
        {"https://allowed.host/path/page?q=1&r=2#part", "https://allowed.host/path/page?q=1&r=2#part"},
        {"https://allowed.host?x=1", "https://allowed.host?x=1"},
        {"https://allowed.host#top", "https://allowed.host#top"},
        {"HTTPS://Allowed.HOST/Path", "https://allowed.host/Path"},  // scheme and host ignore case
        {"hTtPs://docs.example.org/a", "https://docs.example.org/a"},
        {"https://allowed.host/@user", "https://allowed.host/@user"},  // '@' in the path is no user name
        {"https://allowed.host/" + std::string(Application::MAX_LINK_LENGTH - 21, 'a'),
         "https://allowed.host/" + std::string(Application::MAX_LINK_LENGTH - 21, 'a')},
    };
    for (const Case& c : cases) {
        launched.clear();
        EXPECT_TRUE(Application::OpenURL(c.url)) << c.url;
        ASSERT_EQ(launched.size(), 1u) << c.url;
        EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.opened}));
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ApplicationTest, ShellCharactersInAnAddressStayInsideTheOneArgument) {
    const std::string url = "https://allowed.host/a;b&c|d$(id)`id`'\"<>*?x=${HOME}&y=!1";
    ASSERT_TRUE(Application::OpenURL(url));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
}

TEST_F(ApplicationTest, ALauncherThatFailsIsLogged) {
    Application::SetProcessLauncher([](const std::vector<std::string>&) { return false; });
    EXPECT_FALSE(Application::OpenURL("https://allowed.host/"));
    EXPECT_TRUE(log.Contains("OpenURL: could not start xdg-open"));
}

// The real launcher: the arguments reach the program as they are, with no
// shell to split them or run what they contain.
TEST(ApplicationSpawn, StartsTheProgramWithTheExactArgumentsAndNoShell) {
    auto dir = std::filesystem::temp_directory_path() / ("droplet-spawn-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string name = "one two;touch three&four|five$(touch six)`touch seven`";
    ASSERT_TRUE(Application::SpawnDetached({"touch", (dir / name).string()}));

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(dir / name) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // give a shell, if any, time to make more
    std::vector<std::string> made;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) made.push_back(entry.path().filename().string());
    EXPECT_EQ(made, (std::vector<std::string>{name}));
    std::filesystem::remove_all(dir);

    LogCapture log;
    EXPECT_FALSE(Application::SpawnDetached({"droplet-no-such-program-here"}));
    EXPECT_TRUE(log.Contains("could not start droplet-no-such-program-here"));
    EXPECT_FALSE(Application::SpawnDetached({}));
}

TEST(ApplicationSettings, BadSettingsLeaveOnlyTheGoodHosts) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::string> hosts;
        const char* message;
    } cases[] = {
        {R"({"allowedLinkHosts": ["a.example", "B.Example"]})", true, {"a.example", "b.example"}, nullptr},
        {"not json", false, {}, "s.json: not valid JSON at line 1"},
        {R"(["a.example"])", false, {}, "not a JSON object"},
        {R"({})", false, {}, "allowedLinkHosts is missing"},
        {R"({"allowedLinkHosts": "a.example"})", false, {}, "allowedLinkHosts is missing or not an array"},
        {R"({"allowedLinkHosts": ["a.example", 3, "bad host", "x@y", "", "c.example"]})",
         false,
         {"a.example", "c.example"},
         "allowedLinkHosts[1] is not a plain host name"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Application::SetAllowedLinkHosts({"left.over"});
        EXPECT_EQ(Application::LoadSettingsText(c.text, "s.json"), c.ok) << c.text;
        EXPECT_EQ(Application::allowedLinkHosts(), c.hosts) << c.text;
        if (c.message) {
            EXPECT_TRUE(log.Contains(c.message)) << c.text;
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.text;
        }
    }
    LogCapture log;
    EXPECT_FALSE(Application::LoadSettings("/nonexistent-assets"));
    EXPECT_TRUE(Application::allowedLinkHosts().empty());
    EXPECT_TRUE(log.Contains("cannot read it"));
}

TEST(ApplicationSettings, ReducedMotionIsOffUnlessTheSettingsAskAndEachLoadReadsItAfresh) {
    struct Case {
        const char* text;
        bool ok;
        bool reduced;
    };
    for (const Case& c : {Case{R"({"allowedLinkHosts": []})", true, false},
                          Case{R"({"allowedLinkHosts": [], "reducedMotion": true})", true, true},
                          Case{R"({"allowedLinkHosts": [], "reducedMotion": false})", true, false},
                          Case{R"({"allowedLinkHosts": [], "reducedMotion": 1})", false, false},
                          Case{R"(not json)", false, false}}) {
        LogCapture log;
        Application::SetReducedMotion(true);
        EXPECT_EQ(Application::LoadSettingsText(c.text, "s.json"), c.ok) << c.text;
        EXPECT_EQ(Application::reducedMotion(), c.reduced) << c.text;
        if (std::string(c.text).find(": 1") != std::string::npos) {
            EXPECT_TRUE(log.Contains("reducedMotion is not true or false"));
        }
    }
    Application::SetReducedMotion(false);
}

TEST(ApplicationSettings, NamedLinksAreReadBesideTheHostsAndBadOnesSkipped) {
    LogCapture log;
    EXPECT_TRUE(Application::LoadSettingsText(
        R"({"allowedLinkHosts": ["a.example"], "links": {"news": "https://a.example/news", "shop": "https://b.example/"}})",
        "s.json"));
    EXPECT_EQ(Application::Link("news"), "https://a.example/news");
    EXPECT_EQ(Application::Link("shop"), "https://b.example/") << "whether it opens is CheckLink's business";
    EXPECT_EQ(Application::Link("nothing"), "");

    EXPECT_FALSE(Application::LoadSettingsText(R"({"allowedLinkHosts": [], "links": {"news": 5, "ok": "https://a/"}})",
                                               "s.json"));
    EXPECT_TRUE(log.Contains("links.news is not an address"));
    EXPECT_EQ(Application::Link("news"), "");
    EXPECT_EQ(Application::Link("ok"), "https://a/");

    EXPECT_FALSE(Application::LoadSettingsText(R"({"allowedLinkHosts": [], "links": []})", "s.json"));
    EXPECT_TRUE(log.Contains("links is not an object"));
    EXPECT_EQ(Application::Link("ok"), "") << "a reload forgets the old links";
    EXPECT_FALSE(Application::LoadSettings("/nonexistent-assets"));
    EXPECT_EQ(Application::Link("ok"), "");
}

TEST_F(ApplicationTest, QuitSetsTheFlagTheWindowLoopReads) {
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::ClearQuitRequest();
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ApplicationTest, VibrateNativelyWritesOneLogLine) {
    Application::Vibrate();
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Vibrate"));
}

}  // namespace
}  // namespace droplet::test
