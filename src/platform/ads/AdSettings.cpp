/*
 * Parses the "ads" object into a fresh AdSettings and then replaces the current settings as a
 * whole, so nothing from an earlier load survives. Load reads the file and passes its text to
 * LoadText, which hands the object to SettingsReader. A bad entry is logged and turns the result
 * false, but the reading goes on. Apply changes the values already loaded, so it has to follow the
 * load: a later one discards its effect.
 */
#include "platform/ads/AdSettings.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace droplet {

namespace {

using Json = nlohmann::json;

// Reads settings into one AdSettings, one log line for each bad entry.
class SettingsReader {
public:
    SettingsReader(const std::string& fileName, AdSettings& settingsOut) : name(fileName), out(settingsOut) {}

    // Only Bad clears this, and nothing sets it again, so one bad entry decides the result of the
    // whole read.
    bool ok = true;

    void Read(const Json& ads) {
        if (!ads.is_object()) return Bad("ads", "is not an object; the built-in ad settings stay");
        Text(ads, "appId", out.appId);
        Text(ads, "bannerId", out.bannerId);
        Text(ads, "interstitialId", out.interstitialId);
        Text(ads, "rewardedVideoId", out.rewardedVideoId);
        // Reports keys that no reader above picks up, so a misspelt "bannerID" shows in the log
        // instead of silently leaving the default.
        for (const auto& [key, value] : ads.items())
            if (key != "appId" && key != "bannerId" && key != "interstitialId" && key != "rewardedVideoId" &&
                key != "house")
                Bad("ads." + key, "is not an ads setting; ignored");
        auto house = ads.find("house");
        if (house == ads.end()) return;
        // The identifiers read above are kept even when the house part is unusable.
        if (!house->is_object()) return Bad("ads.house", "is not an object; the house network's defaults stay");
        HouseAdSettings& h = out.house;
        Number(*house, "fillRate", 0.0, 1.0, h.fillRate);
        Number(*house, "latencySeconds", 0.0, 60.0, h.latencySeconds);
        Number(*house, "slowLatencySeconds", 0.0, 600.0, h.slowLatencySeconds);
        Number(*house, "interstitialCloseSeconds", 0.0, 60.0, h.timings.interstitialCloseAfter);
        Number(*house, "rewardedVideoSeconds", 0.0, 120.0, h.timings.rewardedVideoLength);
        if (auto seed = house->find("seed"); seed != house->end()) {
            // The parser stores non-negative integers as unsigned, so -1 and 1.0 both fail here.
            // The upper bound comes before the cast, which would otherwise wrap 4294967296 to 0.
            if (seed->is_number_unsigned() && seed->get<uint64_t>() <= 0xffffffffull)
                h.seed = static_cast<uint32_t>(seed->get<uint64_t>());
            else
                Bad("ads.house.seed", "is not a whole number from 0 to 4294967295; the default stays");
        }
        for (const auto& [key, value] : house->items())
            if (key != "fillRate" && key != "latencySeconds" && key != "slowLatencySeconds" &&
                key != "interstitialCloseSeconds" && key != "rewardedVideoSeconds" && key != "seed" &&
                key != "promotions")
                Bad("ads.house." + key, "is not a house network setting; ignored");
        if (auto list = house->find("promotions"); list != house->end()) Promotions(*list);
    }

private:
    void Bad(const std::string& key, const std::string& what) {
        Log::Write("settings " + name + ": " + key + " " + what);
        ok = false;
    }

    void Text(const Json& j, const char* key, std::string& field) {
        auto it = j.find(key);
        if (it == j.end()) return;
        // An empty string counts as bad, so an identifier cannot be blanked from the file; the
        // field keeps the value it had.
        if (it->is_string() && !it->get<std::string>().empty())
            field = it->get<std::string>();
        else
            Bad(std::string("ads.") + key, "is not a non-empty string; \"" + field + "\" stays");
    }

    // Both bounds are inclusive, and the check is made in double before narrowing to float. A
    // fillRate of 1.2 is logged as not a number from 0 to 1, and 0.9 stays.
    void Number(const Json& j, const char* key, double low, double high, float& field) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= low &&
            it->get<double>() <= high) {
            field = static_cast<float>(it->get<double>());
            return;
        }
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", low, high);
        Bad(std::string("ads.house.") + key, std::string("is not a number from ") + range + "; the default stays");
    }

    // Judges each entry by itself: one without a title or text is skipped, one with a bad colour
    // is kept in the default colour, and the others are unaffected.
    void Promotions(const Json& list) {
        if (!list.is_array()) return Bad("ads.house.promotions", "is not an array; the game's own promotions stay");
        std::vector<AdCreative> read;
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& p = list[i];
            const std::string where = "ads.house.promotions[" + std::to_string(i) + "]";
            if (!p.is_object() || !p.contains("title") || !p["title"].is_string() || !p.contains("text") ||
                !p["text"].is_string()) {
                Bad(where, "is not an object with a title and a text; skipped");
                continue;
            }
            AdCreative c;
            c.title = p["title"].get<std::string>();
            c.text = p["text"].get<std::string>();
            if (p.contains("color")) {
                const Json& rgb = p["color"];
                bool good = rgb.is_array() && (rgb.size() == 3 || rgb.size() == 4);
                // Testing good first stops at the first bad component and keeps a value that is
                // not an array from being indexed.
                for (size_t k = 0; good && k < rgb.size(); ++k)
                    good = rgb[k].is_number() && rgb[k].get<double>() >= 0.0 && rgb[k].get<double>() <= 1.0;
                if (good) {
                    c.color = Color{rgb[0].get<float>(), rgb[1].get<float>(), rgb[2].get<float>(),
                                    rgb.size() == 4 ? rgb[3].get<float>() : 1.0f};
                } else {
                    Bad(where + ".color", "is not [r, g, b] with values from 0 to 1; the default colour stays");
                }
            }
            read.push_back(std::move(c));
        }
        // When no entry is usable the list stays empty, which makes HouseAdNetwork serve its own
        // promotions.
        if (!read.empty()) out.house.promotions = std::move(read);
    }

    // Both members are references, so a reader must not outlive the name and settings it was
    // given; LoadText uses one as a local.
    const std::string& name;
    AdSettings& out;
};

}  // namespace

AdSettings& AdSettings::Current() {
    static AdSettings settings;
    return settings;
}

bool AdSettings::Load(const std::string& assetsFolder) {
    const std::string path = Files::Join(assetsFolder, "settings.json");
    std::string text, error;
    if (!Files::ReadText(path, MAX_SETTINGS_BYTES, "AdSettings::MAX_SETTINGS_BYTES", text, error)) {
        // An unreadable file also discards whatever an earlier load had put in place.
        Current() = AdSettings{};
        Log::Write("settings " + path + ": cannot read it: " + error + "; the built-in ad settings stay");
        return false;
    }
    return LoadText(text, path);
}

bool AdSettings::LoadText(std::string_view text, const std::string& name) {
    AdSettings read;
    // The last argument turns exceptions off: malformed text gives a discarded value, tested
    // below, instead of a throw.
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Current() = read;
        Log::Write("settings " + name + ": not a JSON object; the built-in ad settings stay");
        return false;
    }
    auto ads = doc.find("ads");
    if (ads == doc.end()) {
        Current() = read;
        return true;
    }
    SettingsReader reader(name, read);
    reader.Read(*ads);
    // Installed even when some entries were bad, so a false result does not mean that the defaults
    // are in force: the good entries count.
    Current() = std::move(read);
    return reader.ok;
}

// Overwrites the house values in place. With the defaults, Slow moves the latency from 1.5 to 8
// seconds; a later Fill sets only the rate and leaves the 8.
void AdSettings::Apply(AdFill fill) {
    switch (fill) {
        case AdFill::Settings: break;
        case AdFill::Fill: house.fillRate = 1.0f; break;
        case AdFill::NoFill: house.fillRate = 0.0f; break;
        case AdFill::Slow:
            house.fillRate = 1.0f;
            house.latencySeconds = house.slowLatencySeconds;
            break;
    }
}

// The match is exact and case-sensitive, and out is untouched when the text is not recognised.
bool AdSettings::ParseFill(const std::string& text, AdFill& out) {
    if (text == "settings") out = AdFill::Settings;
    else if (text == "fill") out = AdFill::Fill;
    else if (text == "nofill") out = AdFill::NoFill;
    else if (text == "slow") out = AdFill::Slow;
    else return false;
    return true;
}

}  // namespace droplet
