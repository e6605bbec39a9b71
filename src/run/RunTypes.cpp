/*
 * Ties text names to static members, instance fields and methods of Timer and GameManager, so that
 * both types can be reached through the reflection table. One call handles both, Timer first, and
 * a flag inside the function turns later calls into no-ops. No component is created or run here:
 * the chained calls pass only names and member addresses, while the values stay in the component
 * objects or, for the two statics, in the class.
 */
#include "run/RunTypes.h"

#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/CameraShake.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "run/Timer.h"
#include "track/EnvironmentSpawner.h"
#include "track/SceneGroundManager.h"

namespace droplet {

void RegisterRunTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work rather than after it, so a call that led back here during registration
    // would return at once. It is a plain bool without a lock, so first calls must not overlap on
    // two threads.
    done = true;

    // The compiler checks the member pointers but not the strings: a renamed member stops the
    // build, a mistyped string does not. Timer::Start overwrites initialtime and timeUp, so a
    // value put in either before Start does not last; timeLeft is read there instead, and 20 makes
    // initialtime 20.0.
    Reflect<Timer>("Timer")
        .Field("timeLeft", &Timer::timeLeft)
        .Field("initialtime", &Timer::initialtime)
        .Field("countDownText", &Timer::countDownText)
        .Field("timerSlider", &Timer::timerSlider)
        .Field("sliderFillImage", &Timer::sliderFillImage)
        .Field("timeUp", &Timer::timeUp)
        .Op("StopTimer", &Timer::StopTimer);

    // Instance and PauseGameBool are static, so their addresses are ordinary pointers, not
    // pointers to members, and they go through Static instead of Field. The field fireBallHit and
    // the method FireBallHit differ only in the case of their first letter, so keep both strings
    // exactly as they are.
    Reflect<GameManager>("GameManager")
        .Static("Instance", &GameManager::Instance)
        .Static("PauseGameBool", &GameManager::PauseGameBool)
        .Field("IsDead", &GameManager::IsDead)
        .Field("isGameStarted", &GameManager::isGameStarted)
        .Field("lastScore", &GameManager::lastScore)
        .Field("myTime", &GameManager::myTime)
        .Field("motor", &GameManager::motor)
        .Field("sceneGroundManager", &GameManager::sceneGroundManager)
        .Field("revivePanelGO", &GameManager::revivePanelGO)
        .Field("ballText", &GameManager::ballText)
        .Field("totalRemainingBalls", &GameManager::totalRemainingBalls)
        .Field("ballScore", &GameManager::ballScore)
        .Field("waterBallScore", &GameManager::waterBallScore)
        .Field("collectBallAnimator", &GameManager::collectBallAnimator)
        .Field("testMode", &GameManager::testMode)
        .Field("ballsCollectedToWin", &GameManager::ballsCollectedToWin)
        .Field("deathMenuAnim", &GameManager::deathMenuAnim)
        .Field("deadWaterText", &GameManager::deadWaterText)
        .Field("canRevive", &GameManager::canRevive)
        .Field("winMenuAnim", &GameManager::winMenuAnim)
        .Field("winWaterText", &GameManager::winWaterText)
        .Field("timerScript", &GameManager::timerScript)
        .Field("CurrentLevelCount", &GameManager::CurrentLevelCount)
        .Field("currentScenBuildIndex", &GameManager::currentScenBuildIndex)
        .Field("pausePanelAnimator", &GameManager::pausePanelAnimator)
        .Field("pauseButtonAnimator", &GameManager::pauseButtonAnimator)
        .Field("scoreObjectUI", &GameManager::scoreObjectUI)
        .Field("pauseButton", &GameManager::pauseButton)
        .Field("plinkingTime", &GameManager::plinkingTime)
        .Field("playerMeshRender", &GameManager::playerMeshRender)
        .Field("powerTimeText", &GameManager::powerTimeText)
        .Field("showPowerTime", &GameManager::showPowerTime)
        .Field("remainingPowerTime", &GameManager::remainingPowerTime)
        .Field("hasSuperPower", &GameManager::hasSuperPower)
        .Field("hasAnyPower", &GameManager::hasAnyPower)
        .Field("cameraShake", &GameManager::cameraShake)
        .Field("environmentSpawner", &GameManager::environmentSpawner)
        .Field("revivePanelShown", &GameManager::revivePanelShown)
        .Field("lossByHole", &GameManager::lossByHole)
        .Field("fireBallHit", &GameManager::fireBallHit)
        .Op("GetCoin", &GameManager::GetCoin)
        .Op("FireBallHit", &GameManager::FireBallHit)
        .Op("OnDeath", &GameManager::OnDeath)
        .Op("OnWin", &GameManager::OnWin)
        .Op("UpdateScore", &GameManager::UpdateScore)
        .Op("CheckLevelWin", &GameManager::CheckLevelWin)
        .Op("PauseGame", &GameManager::PauseGame)
        .Op("ResumeGame", &GameManager::ResumeGame)
        .Op("MainMenuButton", &GameManager::MainMenuButton)
        .Op("onRestartButton", &GameManager::onRestartButton)
        .Op("LoadNextLevelButton", &GameManager::LoadNextLevelButton);
}

}  // namespace droplet
