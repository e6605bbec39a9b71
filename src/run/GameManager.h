#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace droplet {

class GameObject;
class Text;
class Animator;
class MeshRenderer;
class Timer;
class PlayerMotor;
class SceneGroundManager;
class EnvironmentSpawner;
class CameraShake;
class ResumeCountdown;

// The controller of one level run, on the same object as the level's Timer.
// Starts the player on the first frame, keeps the water-ball count and the
// score, shows them on the HUD, decides win and death and drives the death
// and win panels; also pauses, resumes and leaves the level.
//
// Scene set-up it expects: the PlayerMotor on the object tagged "Player",
// the SceneGroundManager on the one tagged "ground", one EnvironmentSpawner,
// an Animator on ballText's object (states "CollectBallTextAnimation" and
// "LossBallTextAnimation"), and death and win panel animators that bring
// their panel in on the trigger "Dead".
class GameManager : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<GameManager>& type);

    // Points one water ball is worth.
    static constexpr int WATER_BALL_AMOUNT = 5;
    // How the build list's level files begin (scenes/level_01.json, ...).
    static constexpr const char* LEVEL_FILES = "scenes/level_";

    // The controller of the loaded level (reset by each controller's Awake).
    static inline Ref<GameManager> Instance;
    // The level is paused: true while the pause panel or a revive offer is
    // up. Every timed routine of the level stands still meanwhile. Cleared
    // by each controller's Awake.
    static inline bool PauseGameBool = false;

    // The run has ended, by death or by win.
    bool IsDead = false;
    bool isGameStarted = false;
    // Integer part of ballScore at the last refresh of the water-ball label.
    int lastScore = 0;
    Ref<Timer> myTime;  // the Timer on this object (found at creation)
    Ref<PlayerMotor> motor;
    Ref<SceneGroundManager> sceneGroundManager;
    Ref<GameObject> revivePanelGO;
    Ref<Text> ballText;             // water balls held
    Ref<Text> totalRemainingBalls;  // "/ " + target
    float ballScore = 0.0f;         // points: WATER_BALL_AMOUNT per ball held
    float waterBallScore = 0.0f;    // water balls held
    Ref<Animator> collectBallAnimator;
    // The player passes through the hazard layers 9 and 10 all level.
    bool testMode = false;
    int ballsCollectedToWin = 0;
    Ref<Animator> deathMenuAnim;
    Ref<Text> deadWaterText;
    bool canRevive = true;
    Ref<Animator> winMenuAnim;
    Ref<Text> winWaterText;
    Ref<Timer> timerScript;  // read for timeLeft (win score) and timeUp
    int CurrentLevelCount = 0;
    int currentScenBuildIndex = 0;
    Ref<Animator> pausePanelAnimator;
    Ref<Animator> pauseButtonAnimator;
    Ref<GameObject> scoreObjectUI;
    Ref<GameObject> pauseButton;
    float plinkingTime = 2.0f;  // seconds
    Ref<MeshRenderer> playerMeshRender;
    Ref<Text> powerTimeText;
    bool showPowerTime = false;
    float remainingPowerTime = 0.0f;  // seconds
    bool hasSuperPower = false;
    bool hasAnyPower = false;
    Ref<CameraShake> cameraShake;
    Ref<EnvironmentSpawner> environmentSpawner;
    bool revivePanelShown = false;
    // Set by the hole just before it reports the death; never cleared in a run.
    bool lossByHole = false;
    // A fire-ball hit is being absorbed until the blink it started ends.
    bool fireBallHit = false;
    // The 3-2-1 between a resume and the run going on (the pause panel's;
    // found at creation). Without one a resume is immediate.
    Ref<ResumeCountdown> resumeCountdown;
    // A resume is counting down: still paused, the pause panel gone.
    bool resuming = false;
    // The pause came from the game losing the player (another tab or app,
    // the window's focus); it resumes by itself when the player is back.
    bool pausedByFocusLoss = false;
    // Application::focusLosses() as the last frame saw it.
    int seenFocusLosses = 0;

    // Creation step: finds its partners, resets the statics and the
    // layer-collision switches, shows "0" and "/ " + target, applies the
    // progress store's audio switches and destroys the menu's banner.
    void Awake() override;
    void Update() override;
    // The score and the water balls held go into the state hash.
    void HashState(StateHasher& hash) const override;

    // A water ball was collected: counts it and wins at the target.
    void GetCoin();
    // The player touched fire: loses a ball, or dies holding none.
    void FireBallHit();
    // The player died: offers the run's one revive when time is left and
    // the ad manager has a rewarded video loaded; otherwise ends the run
    // with the death panel and counts the loss with the ad manager (ignored
    // while paused).
    void OnDeath();
    // Ends the run as won (through CheckLevelWin) and records the win in
    // the progress store (SaveLevelWin(CurrentLevelCount)).
    void OnWin();
    // Refreshes the water-ball label from ballScore.
    void UpdateScore();
    // Wins when the target is reached and the level is not paused.
    void CheckLevelWin();

    // Power-ups and the revive. Protections do not stack: whichever routine
    // ends first clears the shared flags (and, for the shield, switches the
    // hazard layers back on), and a later one does the same again.
    //
    // The shield pickup's power: hasAnyPower, the power-time label, and the
    // player passes through the hazard layers 9 and 10 for mtime seconds of
    // unpaused play plus the closing blink. Routine "ActivateShieldCollision".
    void ActivatePlayerShield(float mtime);
    // The super-power pickup's power: hasAnyPower, the power-time label, and
    // hasSuperPower (the motor smashes what it touches) for mtime seconds of
    // unpaused play plus the closing blink. Routine "SuperPowerCourotine".
    void ActivateSuperPower(float mtime);
    // Restarts the power-time label at plinkingTime + mtime seconds; the
    // frame step counts it down and hides it at 0.
    void StartPowerUICounter(float mtime);
    // The revive offer, from OnDeath: marks the run's one offer as made,
    // pauses the level, stops the player and brings revivePanelGO up (sound
    // "time"). Does nothing once the countdown has run out.
    void ShowRevivePanel();
    // The revive panel's yes: the run goes on at once with the balls, the
    // score and the seconds left as they were. After a fall into a hole the
    // player is lifted out of it. The player passes the hazard layers for 1 s
    // of unpaused play plus the blink (routine "ActivateRevivingPlayer"); the
    // power-time label counts 2.5 s.
    void RevivePlayer();

    // Blinks playerMeshRender for about timeToPlink seconds (0.2 s cycles;
    // 1 s cycles with Application::reducedMotion),
    // then clears fireBallHit. Routine "PlayerPlinkRender".
    Routine PlayerPlinkRender(float timeToPlink);
    // The protection routines: their main phase counts mtime seconds of
    // unpaused frames, then they blink for plinkingTime.
    Routine ActivateShieldCollision(float mtime);
    Routine SuperPowerCourotine(float mtime);
    Routine ActivateRevivingPlayer(float mtime);
    // Counts the win label up from 0 to score over 100 frames, starting one
    // second after it is started. Routine "EndGameResults".
    Routine EndGameResults(float score);

    // HUD and panel buttons.
    void PauseGame();
    // Hides the pause panel and, with a ResumeCountdown in the scene, counts
    // its seconds down on screen, still paused (routine "CountToResume"),
    // before the run goes on; without one the run goes on at once.
    void ResumeGame();
    void MainMenuButton();       // build index 0
    void onRestartButton();      // the active build index again
    // The next build index, if it is a level: the levels are the build's
    // files that start with LEVEL_FILES; other scenes after the last level
    // (the garden) are not a next level.
    void LoadNextLevelButton();
    // The back key (Escape; the browser's back button on the web): pauses a
    // running level, stops a resume's count, and from the pause panel or a
    // result panel leaves for the main menu. Ignored during the revive offer.
    void OnBackKey();

    // Counts seconds to 1 on resumeCountdown, then the run goes on.
    Routine CountToResume(int seconds);

private:
    // The progress store's switches: sound off silences the level (the
    // audio manager's object goes inactive), music off mutes its music.
    void ApplyAudioSwitches();
    // Takes the motor, the ground recycler and the scenery recycler that are
    // not held yet.
    void FindPartners();
    void SetScrolling(bool on);
    // Pauses a running level when the game has lost the player since the
    // last frame, and resumes a pause that came from that once it is back.
    void WatchFocus();
    // A resume's count stops and the pause panel comes back.
    void StopResumeCount();
    // The end of a resume: the player, the recyclers, the music and the HUD
    // go on.
    void GoOn();
    // Counts mtime seconds of unpaused frames (from the current one), then
    // blinks for plinkingTime and waits for the blink to end.
    Routine ProtectionWindow(float mtime);
};

}  // namespace droplet
