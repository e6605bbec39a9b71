/*
 * Fills the reflection table by pairing each C++ type with the name it is registered under. The
 * program's entry point calls it once, before it branches into validating, baking, driving or
 * running, so all of those work with the same set of types. A new component needs its header among
 * the includes and its own line in the function.
 */
#include "app/registration/RegisterComponents.h"

#include "menu/LevelSelector.h"
#include "menu/LevelsSection.h"
#include "menu/LoadingCircle.h"
#include "menu/MainMenuButtons.h"
#include "menu/PlayerProgressManager.h"
#include "menu/SceneLink.h"
#include "platform/app/PlatformTypes.h"
#include "platform/scene/Reflect.h"
#include "player/CameraControl.h"
#include "player/CameraMotor.h"
#include "player/CameraShake.h"
#include "player/ExplosionScript.h"
#include "player/FollowPlayer.h"
#include "player/MobileInput.h"
#include "player/Motor.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "run/LoseMessage.h"
#include "run/ResumeCountdown.h"
#include "run/RevivePanelScript.h"
#include "run/Timer.h"
#include "run/WinPanelScript.h"
#include "sample/Mover.h"
#include "sample/SceneTimer.h"
#include "sample/SessionCounter.h"
#include "sample/Spawner.h"
#include "sample/Spinner.h"
#include "scenery/HalfSphereSkyboxRotator.h"
#include "scenery/JellyClickReciveir.h"
#include "scenery/MaterialTillingController.h"
#include "scenery/Planet.h"
#include "scenery/ScrolingTexture.h"
#include "scenery/SkyboxRotation.h"
#include "scenery/ToggleButton.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "track/EnvironmentSpawner.h"
#include "track/HoleScript.h"
#include "track/LeftAndRight.h"
#include "track/LeftAndRightFireBall.h"
#include "track/LevelManager.h"
#include "track/Piece.h"
#include "track/PieceSpawner.h"
#include "track/PowerUpSpawningManager.h"
#include "track/SceneGroundManager.h"
#include "track/Segment.h"
#include "track/ShieldScript.h"
#include "track/SuperPowerCollectable.h"
#include "track/WaterBallCollision.h"
#include "track/WaterBallSpawner.h"

namespace droplet {

void RegisterGameTypes() {
    // The engine's types go in ahead of the game's, the order the header promises, so new game
    // types belong below this call.
    RegisterPlatformTypes();

    // The sample scenes.
    RegisterType<Spinner>("Spinner");
    RegisterType<Mover>("Mover");
    RegisterType<Spawner>("Spawner");
    RegisterType<SceneTimer>("SceneTimer");
    RegisterType<SessionCounter>("SessionCounter");

    // Player and camera.
    RegisterType<PlayerMotor>("PlayerMotor");
    RegisterType<MobileInput>("MobileInput");
    RegisterType<CameraMotor>("CameraMotor");
    RegisterType<CameraShake>("CameraShake");
    RegisterType<FollowPlayer>("FollowPlayer");
    RegisterType<CameraControl>("CameraControl");
    RegisterType<Motor>("Motor");
    RegisterType<ExplosionScript>("ExplosionScript");

    // Track.
    RegisterType<SceneGroundManager>("SceneGroundManager");
    RegisterType<EnvironmentSpawner>("EnvironmentSpawner");
    RegisterType<WaterBallSpawner>("WaterBallSpawner");
    RegisterType<WaterBallCollision>("WaterBallCollision");
    RegisterType<HoleScript>("HoleScript");
    RegisterType<LeftAndRight>("LeftAndRight");
    RegisterType<LeftAndRightFireBall>("LeftAndRightFireBall");
    RegisterType<PowerUpSpawningManager>("PowerUpSpawningManager");
    RegisterType<ShieldScript>("ShieldScript");
    RegisterType<SuperPowerCollectable>("SuperPowerCollectable");
    // An enum is registered by its type alone, with no name passed here.
    RegisterEnum<PieceType>();
    RegisterType<Piece>("Piece");
    RegisterType<PieceSpawner>("PieceSpawner");
    RegisterType<Segment>("Segment");
    RegisterType<LevelManager>("LevelManager");

    // Level run.
    RegisterType<Timer>("Timer");
    // UnlockChain takes a scene for a level when it finds one of these in it.
    RegisterType<GameManager>("GameManager");
    RegisterType<LoseMessage>("LoseMessage");
    RegisterType<ResumeCountdown>("ResumeCountdown");
    RegisterType<RevivePanelScript>("RevivePanelScript");
    RegisterType<WinPanelScript>("WinPanelScript");

    // Services.
    RegisterType<SoundClips>("SoundClips");
    RegisterType<AudioManager>("AudioManager");
    // Registered like the rest although the scene checks allow none in a scene: the game's one
    // belongs to the app's services object.
    RegisterType<AdManager>("AdManager");

    // Menu.
    RegisterType<LevelSelector>("LevelSelector");
    // As with AdManager, the game's one is held by the services object and not by a scene.
    RegisterType<PlayerProgressManager>("PlayerProgressManager");
    // MainMenuButtons holds a list of these, and UnlockChain numbers the level buttons by walking
    // that list in order.
    RegisterType<LevelsSection>("LevelsSection");
    RegisterType<MainMenuButtons>("MainMenuButtons");
    RegisterType<LoadingCircle>("LoadingCircle");
    RegisterType<SceneLink>("SceneLink");

    // Scenery.
    RegisterType<SkyboxRotation>("SkyboxRotation");
    RegisterType<HalfSphereSkyboxRotator>("HalfSphereSkyboxRotator");
    // The string repeats the class name letter for letter, here and for JellyClickReciveir below.
    // Changing the spelling in the string alone would register the type under another name.
    RegisterType<ScrolingTexture>("ScrolingTexture");
    RegisterType<MaterialTillingController>("MaterialTillingController");
    RegisterType<ToggleButton>("ToggleButton");
    RegisterType<JellyClickReciveir>("JellyClickReciveir");
    RegisterType<Planet>("Planet");
}

}  // namespace droplet
