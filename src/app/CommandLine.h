#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ads/AdSettings.h"

namespace droplet {

// What the droplet command was asked to do.
struct Options {
    bool headless = false;
    bool validate = false;
    std::string bake;       // --bake FILE: build and write the generated meshes of a scene or prefab file
    bool help = false;
    int scene = 0;          // build index of the first scene
    std::string sceneFile;  // or this scene file under the asset folder (samples, test scenes)
    int frames = -1;  // -1: until the game quits
    uint32_t seed = 1;
    float dt = 1.0f / 60.0f;
    bool dtGiven = false;  // --dt was given: a window run steps by it too
    std::string assets;  // empty: the folder installed beside the binary
    std::string screenshot;  // write a PNG of the last frame here (window runs)
    bool stats = false;      // print draw calls and triangles per frame
    std::string record;      // record the frames' input to this file
    std::string replay;      // play input back from this file
    std::string drive;       // run this driver script against the scene
    int windowWidth = 540;   // window size in screen coordinates (--size WxH)
    int windowHeight = 960;
    bool autoplay = false;   // a simple player steers the run and its outcome is printed (headless)
    bool verbose = false;    // the debug log goes to the terminal too
    // Screen edges the game keeps clear of (a notch, rounded corners), window
    // pixels: left, top, right, bottom (--safe-area L,T,R,B).
    Vec4 safeInsets{0.0f};
    // Where the preferences live (--data DIR); empty: the user's data
    // folder in a window, a fresh temporary folder in headless runs.
    std::string data;
    // How the house ad network fills (--ads fill|nofill|slow|settings);
    // adsGiven false: settings.json in a window, no fill in headless runs.
    AdFill ads = AdFill::Settings;
    bool adsGiven = false;
    // Not an option: set by main in the web page's build, whose run is the
    // page's canvas (the node build and native runs leave it false).
    bool webPage = false;
};

class CommandLine {
public:
    // Shortest and longest --dt, in seconds. Frames longer than the engine's
    // clamp (Time::MAX_DELTA) are accepted and reported when the run starts.
    static constexpr float MIN_DT = 0.001f;
    static constexpr float MAX_DT = 1.0f;

    // Parses argv. On a bad argument returns false and sets error.
    static bool Parse(const std::vector<std::string>& args, Options& out, std::string& error);
    static const char* Usage();
};

}  // namespace droplet
