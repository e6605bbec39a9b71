/*
 * Feeds JSON text to AdSettings and checks the resulting values, the lines logged about bad
 * entries and the effect of the ads option on the house network's numbers. Loading writes into the
 * shared object behind Current(), where the tests read the results. Apply instead changes just the
 * settings object it is called on, so the option test works on local copies.
 */
#include "platform/ads/AdSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"

namespace droplet {
namespace {

class AdSettingsTest : public ::testing::Test {
protected:
    // Current() returns a reference to the shared settings. Without this assignment the
    // identifiers loaded by one test would still be there in the next.
    void TearDown() override { AdSettings::Current() = AdSettings{}; }
    // The test framework makes a new fixture object for each test, so the line counts start at
    // zero.
    LogCapture log;
};

TEST_F(AdSettingsTest, ReadsTheIdentifiersAndTheHouseNetwork) {
    // allowedLinkHosts lies outside the ads object and must pass without a line in the log.
    ASSERT_TRUE(AdSettings::LoadText(R"({"allowedLinkHosts": [], "ads": {
        "appId": "app-1", "bannerId": "b-1", "interstitialId": "i-1", "rewardedVideoId": "r-1",
        "house": {"fillRate": 0.25, "latencySeconds": 2, "slowLatencySeconds": 9, "seed": 77,
                  "interstitialCloseSeconds": 4, "rewardedVideoSeconds": 6,
                  "promotions": [{"title": "T", "text": "Body", "color": [0.5, 0.25, 1]}]}}})",
                                     "settings.json"));
    const AdSettings& s = AdSettings::Current();
    EXPECT_EQ(s.appId, "app-1");
    EXPECT_EQ(s.bannerId, "b-1");
    EXPECT_EQ(s.interstitialId, "i-1");
    EXPECT_EQ(s.rewardedVideoId, "r-1");
    EXPECT_FLOAT_EQ(s.house.fillRate, 0.25f);
    EXPECT_FLOAT_EQ(s.house.latencySeconds, 2.0f);
    EXPECT_FLOAT_EQ(s.house.slowLatencySeconds, 9.0f);
    EXPECT_EQ(s.house.seed, 77u);
    EXPECT_FLOAT_EQ(s.house.timings.interstitialCloseAfter, 4.0f);
    EXPECT_FLOAT_EQ(s.house.timings.rewardedVideoLength, 6.0f);
    ASSERT_EQ(s.house.promotions.size(), 1u);
    EXPECT_EQ(s.house.promotions[0].title, "T");
    EXPECT_FLOAT_EQ(s.house.promotions[0].color.g, 0.25f);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AdSettingsTest, EachBadEntryIsOneLineAndKeepsItsDefault) {
    const AdSettings defaults;
    // Each fault is of its own kind, such as an empty identifier, a number in place of text, an
    // unknown name, a rate above 1 or a negative time. The valid interstitialId among them shows
    // that reading goes on after a bad entry, although the result is false.
    EXPECT_FALSE(AdSettings::LoadText(R"({"ads": {
        "appId": "", "bannerId": 7, "interstitialId": "i-2", "colour": 1,
        "house": {"fillRate": 1.5, "latencySeconds": -1, "seed": -3, "speed": 2,
                  "promotions": [{"title": "only a title"}, {"title": "T", "text": "x", "color": [2, 0, 0]}]}}})",
                                      "s.json"));
    const AdSettings& s = AdSettings::Current();
    EXPECT_EQ(s.appId, defaults.appId);
    EXPECT_EQ(s.bannerId, defaults.bannerId);
    EXPECT_EQ(s.interstitialId, "i-2");
    EXPECT_EQ(s.house.fillRate, defaults.house.fillRate);
    EXPECT_EQ(s.house.latencySeconds, defaults.house.latencySeconds);
    EXPECT_EQ(s.house.seed, defaults.house.seed);
    // Promotion 0 has no text and is dropped whole, while promotion 1 only loses its colour. Index
    // 0 here is therefore index 1 in the file.
    ASSERT_EQ(s.house.promotions.size(), 1u);  // the good one, in its default colour
    EXPECT_EQ(s.house.promotions[0].color.r, AdCreative{}.color.r);
    const char* named[] = {"ads.appId", "ads.bannerId", "ads.colour", "ads.house.fillRate", "ads.house.latencySeconds",
                           "ads.house.seed", "ads.house.speed", "ads.house.promotions[0]",
                           "ads.house.promotions[1].color"};
    EXPECT_EQ(log.Lines().size(), std::size(named));
    // The space after the key keeps it from matching a longer key that begins the same way. One
    // match for each name, with the total checked above, leaves no room for additional lines.
    for (const char* key : named) EXPECT_EQ(log.Count(std::string("s.json: ") + key + " "), 1) << key;
}

TEST_F(AdSettingsTest, NoAdsObjectKeepsTheDefaultsQuietlyAndBadTextSaysSo) {
    // A missing ads object counts as success, unlike text that cannot be parsed or a file that
    // cannot be read.
    EXPECT_TRUE(AdSettings::LoadText(R"({"allowedLinkHosts": []})", "s.json"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(AdSettings::LoadText("[1", "s.json"));
    EXPECT_EQ(log.Count("s.json: not a JSON object"), 1);
    EXPECT_FALSE(AdSettings::Load("/nonexistent-folder"));
    EXPECT_EQ(log.Count("cannot read it"), 1);
    EXPECT_EQ(AdSettings::Current().appId, AdSettings{}.appId);
}

TEST_F(AdSettingsTest, TheAdsOptionForcesFillNoFillOrSlowFill) {
    struct Case {
        const char* text;
        float fillRate;
        float latency;
    };
    // The starting rate of 0.6 differs from both forced rates, so an untouched value can be told
    // from a forced one. "slow" changes two fields: the rate becomes 1 and the latency takes the 7
    // from slowLatencySeconds.
    const Case cases[] = {{"settings", 0.6f, 1.0f}, {"fill", 1.0f, 1.0f}, {"nofill", 0.0f, 1.0f}, {"slow", 1.0f, 7.0f}};
    for (const Case& c : cases) {
        AdFill fill = AdFill::Settings;
        ASSERT_TRUE(AdSettings::ParseFill(c.text, fill)) << c.text;
        AdSettings s;
        s.house.fillRate = 0.6f;
        s.house.latencySeconds = 1.0f;
        s.house.slowLatencySeconds = 7.0f;
        s.Apply(fill);
        EXPECT_EQ(s.house.fillRate, c.fillRate) << c.text;
        EXPECT_EQ(s.house.latencySeconds, c.latency) << c.text;
    }
    AdFill fill = AdFill::Fill;
    // An unknown word is refused through the return value rather than taken as one of the four
    // choices.
    EXPECT_FALSE(AdSettings::ParseFill("always", fill));
    EXPECT_FALSE(AdSettings::ParseFill("", fill));
}

}  // namespace
}  // namespace droplet
