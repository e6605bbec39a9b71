#pragma once
#include <string>

#include "app/CommandLine.h"

namespace droplet {

class World;

// What the game needs before its first scene, for every run mode: the
// preferences store, the ad network, and the persistent services object
// that carries PlayerProgressManager and AdManager.
class AppServices {
public:
    // The services object: made into the persistent scene before the first
    // scene loads, so both managers exist before the menu's start and any
    // level's set-up, however the game is started.
    static constexpr const char* SERVICES_PREFAB = "prefabs/services.json";

    // Opens the preferences for the run: natively the file store in
    // opts.data, else (headless runs, which must never touch the player's
    // progress) a fresh temporary folder, made at the first save, that goes
    // at exit, else the user's data folder; on the web page the browser's
    // local storage (memory only where there is none, as under node, unless
    // --data names a folder).
    // Whatever is still unsaved at exit is saved then.
    static void OpenPreferences(const Options& opts);

    // Installs the house ad network: settings.json's "ads" settings with
    // --ads applied. A window (or the web page) runs it on the real clock
    // with the settings' fill, unless a driver script steers the run; every
    // other run on the frame clock, and without fill unless --ads says
    // otherwise outside a window, so scripted and headless runs play the
    // same each time.
    static void StartAds(const Options& opts);

    // Makes the services object (SERVICES_PREFAB of assets) in the world's
    // persistent scene. False, with one log line per problem, when it cannot
    // be built; the game then runs without progress and ads.
    static bool MakePersistentObjects(World& world, const std::string& assets);

    // Whether the run is one in a window (the real clock, the player's own
    // data folder).
    static bool Windowed(const Options& opts);
};

}  // namespace droplet
