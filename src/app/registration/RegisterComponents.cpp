#include "app/registration/RegisterComponents.h"

#include "menu/MenuTypes.h"
#include "platform/app/PlatformTypes.h"
#include "platform/scene/Reflect.h"
#include "player/PlayerTypes.h"
#include "run/RunTypes.h"
#include "sample/Mover.h"
#include "sample/SceneTimer.h"
#include "sample/SessionCounter.h"
#include "sample/Spawner.h"
#include "sample/Spinner.h"
#include "services/ServicesTypes.h"
#include "track/TrackTypes.h"

namespace droplet {

namespace {
void RegisterSamples() {
    Reflect<Spinner>("Spinner").Field("degreesPerSecond", &Spinner::degreesPerSecond).Op("Reverse", &Spinner::Reverse);
    Reflect<Mover>("Mover").Field("velocity", &Mover::velocity);
    Reflect<Spawner>("Spawner")
        .Field("prefab", &Spawner::prefab)
        .Field("interval", &Spawner::interval)
        .Field("lifetime", &Spawner::lifetime)
        .Field("laneDistance", &Spawner::laneDistance);
    Reflect<SceneTimer>("SceneTimer")
        .Field("delay", &SceneTimer::delay)
        .Field("nextScene", &SceneTimer::nextScene)
        .Field("background", &SceneTimer::background)
        .Op("LoadNext", &SceneTimer::LoadNext);
    Reflect<SessionCounter>("SessionCounter");
}
}  // namespace

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterPlatformTypes();
    RegisterSamples();
    RegisterPlayerTypes();
    RegisterTrackTypes();
    RegisterRunTypes();
    RegisterServicesTypes();
    RegisterMenuTypes();
}

}  // namespace droplet
