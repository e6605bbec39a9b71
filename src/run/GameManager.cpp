/*
 * Runs one level from its first frame to a win or a death: it counts collected balls, times powers
 * and protection, offers a revive, and handles pause and resume. PauseGameBool, IsDead,
 * revivePanelShown and resuming are the shared state that decides which calls act. PauseGameBool
 * suspends a run that can go on, while IsDead marks one that is over, won or lost. Timed effects
 * are coroutines that look at PauseGameBool themselves. Partners are held as references and
 * checked before use, so a scene lacking one skips that effect.
 */
#include "run/GameManager.h"

#include <string>
#include <vector>

#include "menu/PlayerProgressManager.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/StateHash.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "player/CameraShake.h"
#include "player/PlayerMotor.h"
#include "run/ResumeCountdown.h"
#include "run/Timer.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "track/EnvironmentSpawner.h"
#include "track/SceneGroundManager.h"

namespace droplet {

namespace {

constexpr int PLAYER_LAYER = 8;
// Hazards that a shield, the revive protection or test mode let the player pass.
constexpr int HAZARD_LAYER = 9;
constexpr int SECOND_HAZARD_LAYER = 10;
// Ground that a hole lets the player fall through.
constexpr int GROUND_LAYER = 11;

constexpr int TARGET_FRAME_RATE = 60;
constexpr float DEATH_SHAKE_MAGNITUDE = 0.05f;
constexpr float FIRE_HIT_BLINK_SECONDS = 1.0f;
constexpr float BLINK_HALF_CYCLE = 0.1f;
// With reduced motion the blink is slow (one flash a second), below the
// rate at which flashing troubles the eye.
constexpr float GENTLE_BLINK_HALF_CYCLE = 0.5f;
constexpr float WIN_COUNT_DELAY = 1.0f;
// The count takes one step per frame, so 100 steps last about 1.7 s at 60 frames per second.
constexpr int WIN_COUNT_STEPS = 100;
// The revive's protection, and what the power-time label counts for it.
constexpr float REVIVE_PROTECTION_SECONDS = 1.0f;
// A fixed value, not derived from plinkingTime: the protection really lasts
// REVIVE_PROTECTION_SECONDS plus the closing blink, so label and protection agree when
// plinkingTime is about 1.5.
constexpr float REVIVE_LABEL_SECONDS = 2.5f;

// Whether the ad manager has a rewarded video loaded to pay for a revive.
bool RewardVideoLoaded() {
    const AdManager* ads = AdManager::instance.Get();
    // Without an ad manager this is false, and OnDeath then offers no revive.
    return ads && ads->CheckRewardVideoISloaded();
}

// The player against the hazard layers 9 and 10: switched off by a shield,
// the revive protection and test mode.
void SetHazardCollisions(bool collide) {
    // The physics call takes true to ignore a pair, hence the negation.
    Physics::IgnoreLayerCollision(PLAYER_LAYER, HAZARD_LAYER, !collide);
    Physics::IgnoreLayerCollision(PLAYER_LAYER, SECOND_HAZARD_LAYER, !collide);
}

void PlaySound(const std::string& name) {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(name);
}

void StopSound(const std::string& name) {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->StopSound(name);
}

// Like the helpers around it, does nothing when the reference is empty, so callers need no checks
// of their own.
void SetLabel(const Ref<Text>& label, const std::string& value) {
    if (Text* t = label.Get()) t->text = value;
}

void SetObjectActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}

void SetLabelObjectActive(const Ref<Text>& label, bool active) {
    if (Text* t = label.Get()) t->gameObject().SetActive(active);
}

void PlayState(const Ref<Animator>& animator, const std::string& state) {
    if (Animator* a = animator.Get()) a->Play(state);
}

void SetTrigger(const Ref<Animator>& animator, const std::string& trigger) {
    if (Animator* a = animator.Get()) a->SetTrigger(trigger);
}

}  // namespace

void GameManager::Awake() {
    World& w = world();
    currentScenBuildIndex = w.scenes.activeBuildIndex();
    w.time.targetFrameRate = TARGET_FRAME_RATE;
    myTime = gameObject().GetComponent<Timer>();
    waterBallScore = 0.0f;
    Instance = this;
    UpdateScore();
    FindPartners();
    if (Text* label = ballText.Get()) collectBallAnimator = label->gameObject().GetComponent<Animator>();
    SetLabel(totalRemainingBalls, "/ " + std::to_string(ballsCollectedToWin));

    if (testMode) {
        SetHazardCollisions(false);
    } else {
        // Undoes what an earlier run may have left switched off.
        SetHazardCollisions(true);
        Physics::IgnoreLayerCollision(PLAYER_LAYER, GROUND_LAYER, false);
    }
    // Static, so it outlives the scene: leaving a paused level for the menu would otherwise start
    // the next one paused.
    PauseGameBool = false;
    // Takes the losses so far as already seen; otherwise the first WatchFocus would read old ones
    // as new and pause the level.
    seenFocusLosses = Application::focusLosses();
    ApplyAudioSwitches();
    // The menu's banner goes (nothing happens without one).
    if (AdManager* ads = AdManager::instance.Get()) ads->DestroyBannerAD();
}

void GameManager::ApplyAudioSwitches() {
    const PlayerProgressManager* progress = PlayerProgressManager::instance.Get();
    AudioManager* audio = AudioManager::instance.Get();
    if (!progress || !audio) return;
    // Sound off is tested first because it silences the whole manager, music included; music off
    // only turns the music down.
    if (progress->soundDiasabled)
        audio->gameObject().SetActive(false);
    else if (progress->musicDisabled)
        audio->SetMainMusicVolume(0.0f);
}

// Fills only references that are still empty, so calling it again keeps earlier finds. A tagged
// object lacking the component leaves its reference empty for the next try.
void GameManager::FindPartners() {
    World& w = world();
    if (!motor)
        if (GameObject* player = w.FindWithTag("Player")) motor = player->GetComponent<PlayerMotor>();
    if (!sceneGroundManager)
        if (GameObject* ground = w.FindWithTag("ground")) sceneGroundManager = ground->GetComponent<SceneGroundManager>();
    if (!environmentSpawner) environmentSpawner = w.FindObjectOfType<EnvironmentSpawner>();
    if (!resumeCountdown) resumeCountdown = w.FindObjectOfType<ResumeCountdown>();
}

void GameManager::Update() {
    if (!isGameStarted) {
        isGameStarted = true;
        // Objects that come after this one in the scene wake after it: look
        // again for what creation could not see yet.
        FindPartners();
        if (!motor) Log::Write("GameManager on '" + name() + "': no PlayerMotor on an object tagged Player");
        if (!myTime) Log::Write("GameManager on '" + name() + "': no Timer on its own object");
        if (PlayerMotor* m = motor.Get()) m->startGame();
    }
    WatchFocus();
    if (Input::GetKeyDown(KeyCode::Escape)) OnBackKey();

    if (!IsDead && !PauseGameBool) {
        // Switched on again in every frame of play, so stopping the scenery lasts only while
        // IsDead or PauseGameBool is set.
        if (EnvironmentSpawner* scenery = environmentSpawner.Get()) scenery->IsScrolling = true;
        const int whole = static_cast<int>(ballScore);
        // Rewrites the label only when the whole part of ballScore changes, which also picks up
        // changes made without a call to UpdateScore.
        if (whole != lastScore) {
            lastScore = whole;
            UpdateScore();
        }
    }

    // This is just the label's countdown. The power itself ends with its coroutine, so changing
    // remainingPowerTime does not lengthen or shorten it.
    if (showPowerTime && !PauseGameBool) {
        remainingPowerTime -= world().time.deltaTime();
        SetLabel(powerTimeText, Format::OneDecimal(remainingPowerTime));
        if (remainingPowerTime <= 0.0f) {
            SetLabelObjectActive(powerTimeText, false);
            showPowerTime = false;
        }
    }
}

void GameManager::HashState(StateHasher& hash) const {
    hash.Number(ballScore);
    hash.Number(waterBallScore);
}

// ballScore grows by WATER_BALL_AMOUNT per ball, so the quotient is the number of balls: three
// balls give 3 whatever the amount.
void GameManager::UpdateScore() { SetLabel(ballText, Format::Whole(ballScore / WATER_BALL_AMOUNT)); }

void GameManager::GetCoin() {
    PlaySound("water");
    // The two tallies move together: waterBallScore counts balls for the win and death tests,
    // ballScore holds their worth in points. Both must be updated before CheckLevelWin.
    waterBallScore += 1.0f;
    ballScore += WATER_BALL_AMOUNT;
    UpdateScore();
    PlayState(collectBallAnimator, "CollectBallTextAnimation");
    CheckLevelWin();
}

void GameManager::CheckLevelWin() {
    // Reaching the target exactly is enough: with 20 to collect, the 20th ball wins. No win is
    // declared during a pause or a revive offer.
    if (waterBallScore >= static_cast<float>(ballsCollectedToWin) && !PauseGameBool) OnWin();
}

void GameManager::FireBallHit() {
    if (fireBallHit) return;  // still blinking from an earlier hit
    fireBallHit = true;
    // The blink also sets how long further hits are ignored, since PlayerPlinkRender clears
    // fireBallHit when it ends.
    StartCoroutine("PlayerPlinkRender", PlayerPlinkRender(FIRE_HIT_BLINK_SECONDS));
    waterBallScore -= 1.0f;
    ballScore -= WATER_BALL_AMOUNT;
    PlayState(collectBallAnimator, "LossBallTextAnimation");
    Application::Vibrate();
    // Balls act as lives: a hit with one ball leaves 0 and the run goes on, a hit with none gives
    // -1 and ends it. Both tallies return to 0 so that a revived run does not start below zero.
    if (waterBallScore < 0.0f) {
        ballScore = 0.0f;
        waterBallScore = 0.0f;
        // OnDeath does not stop the motor on its final path, so PlayerDie has to. The motor's
        // contact handler then finds isRunning false and leaves the fire ball standing.
        if (PlayerMotor* m = motor.Get()) m->PlayerDie();
        OnDeath();
    } else {
        UpdateScore();
    }
}

void GameManager::OnDeath() {
    // A revive offer also sets PauseGameBool, so another hit while the panel is up changes
    // nothing.
    if (PauseGameBool) return;
    if (AudioManager* audio = AudioManager::instance.Get()) audio->StopMainMusic();
    const Timer* countdown = timerScript.Get();
    const bool timeUp = countdown && countdown->timeUp;
    // An offer needs all three: it is still unused, time is left and a video is ready.
    // ShowRevivePanel clears canRevive, so the next death falls through to the final path. A
    // missing timerScript counts as time left.
    if (canRevive && !timeUp && RewardVideoLoaded()) {
        ShowRevivePanel();
        Log::Write("revive");
        return;
    }
    PlaySound("brick");
    PlaySound("lose");  // the sting that closes the run, as "win" closes a won one
    if (Timer* t = myTime.Get()) t->StopTimer();
    if (CameraShake* shake = cameraShake.Get()) shake->ShakeIt(DEATH_SHAKE_MAGNITUDE);
    Application::Vibrate();
    IsDead = true;
    SetObjectActive(pauseButton, false);
    SetScrolling(false);
    SetLabelObjectActive(powerTimeText, false);
    SetLabel(deadWaterText, Format::Plain(ballScore));
    SetTrigger(deathMenuAnim, "Dead");
    if (AdManager* ads = AdManager::instance.Get()) ads->CheckToPLayAD();
}

void GameManager::OnWin() {
    SetObjectActive(pauseButton, false);
    SetScrolling(false);
    // Here it means the run is over, not that the player died: it blocks PauseGame, keeps Update
    // from restarting the scenery and makes the back key leave for the menu.
    IsDead = true;
    if (PlayerMotor* m = motor.Get()) m->StopGame();
    const Timer* timer = timerScript.Get();
    // Each second left adds one point: a ballScore of 100 with 30 s left counts up to 130. The sum
    // is passed by value, so later changes do not reach the count.
    const float secondsLeft = timer ? static_cast<float>(timer->timeLeft) : 0.0f;
    StartCoroutine("EndGameResults", EndGameResults(ballScore + secondsLeft));
    if (Timer* t = myTime.Get()) t->StopTimer();
    SetObjectActive(scoreObjectUI, false);
    SetLabelObjectActive(powerTimeText, false);
    if (PlayerProgressManager* progress = PlayerProgressManager::instance.Get()) progress->SaveLevelWin(CurrentLevelCount);
    PlaySound("win");
    SetTrigger(winMenuAnim, "Dead");
}

Routine GameManager::EndGameResults(float score) {
    SetLabel(winWaterText, "0");
    co_await WaitForSeconds{WIN_COUNT_DELAY};
    PlaySound("progress");
    for (int k = 1; k <= WIN_COUNT_STEPS; ++k) {
        // Step k shows k hundredths of the score, cut to a whole number: for 130, step 50 shows 65
        // and step 100 shows 130.
        SetLabel(winWaterText, std::to_string(static_cast<int>(score * static_cast<float>(k) / WIN_COUNT_STEPS)));
        co_await NextFrame{};
    }
    StopSound("progress");
}

Routine GameManager::PlayerPlinkRender(float timeToPlink) {
    const float end = world().time.time() + timeToPlink;
    const float halfCycle = Application::reducedMotion() ? GENTLE_BLINK_HALF_CYCLE : BLINK_HALF_CYCLE;
    // The end is tested only between full cycles, so the mesh is left enabled and the blink may
    // overrun: 1.5 s with a half cycle of 0.5 s takes two cycles, about 2 s.
    while (world().time.time() < end) {
        while (PauseGameBool) co_await NextFrame{};
        if (MeshRenderer* mesh = playerMeshRender.Get()) mesh->SetEnabled(false);
        co_await WaitForSeconds{halfCycle};
        // The reference is read again after each wait, because the renderer may have gone in the
        // meantime.
        if (MeshRenderer* mesh = playerMeshRender.Get()) mesh->SetEnabled(true);
        co_await WaitForSeconds{halfCycle};
    }
    // From here fire hits count again. The blink that closes a ProtectionWindow passes through
    // here too.
    fireBallHit = false;
}

void GameManager::ActivatePlayerShield(float mtime) {
    hasAnyPower = true;
    StartPowerUICounter(mtime);
    StartCoroutine("ActivateShieldCollision", ActivateShieldCollision(mtime));
}

void GameManager::ActivateSuperPower(float mtime) {
    hasAnyPower = true;
    StartPowerUICounter(mtime);
    StartCoroutine("SuperPowerCourotine", SuperPowerCourotine(mtime));
}

void GameManager::StartPowerUICounter(float mtime) {
    // A power covers its window and the blink after it: with mtime 5 and plinkingTime 1.5 the
    // label starts at 6.5.
    remainingPowerTime = plinkingTime + mtime;
    SetLabelObjectActive(powerTimeText, true);
    showPowerTime = true;
}

Routine GameManager::ActivateShieldCollision(float mtime) {
    SetHazardCollisions(false);
    // The window includes the closing blink, so the player stays shielded until the blinking
    // stops.
    co_await ProtectionWindow(mtime);
    SetHazardCollisions(true);
    hasAnyPower = false;
}

Routine GameManager::SuperPowerCourotine(float mtime) {
    // Hazard collisions stay on, unlike with a shield: PlayerMotor needs the contact to smash what
    // it touches, and reads this flag to choose smashing over dying.
    hasSuperPower = true;
    co_await ProtectionWindow(mtime);
    hasSuperPower = false;
    hasAnyPower = false;
}

// Both powers set hasAnyPower, so hasAnyPower without hasSuperPower points to a shield, the one
// case where the layers are left off at the end.
Routine GameManager::ActivateRevivingPlayer(float mtime) {
    SetHazardCollisions(false);
    co_await ProtectionWindow(mtime);
    // A shield still running keeps them off; its own end switches them on.
    if (!hasAnyPower || hasSuperPower) SetHazardCollisions(true);
}

Routine GameManager::ProtectionWindow(float mtime) {
    float elapsed = 0.0f;
    while (elapsed < mtime) {
        while (PauseGameBool) co_await NextFrame{};
        // Time is added up frame by frame rather than compared with a fixed end, so frames spent
        // paused do not use up the protection.
        elapsed += world().time.deltaTime();
        co_await NextFrame{};
    }
    // Awaited, so callers keep their effect through the blink. With mtime 0 or less the blink
    // starts at once.
    co_await StartCoroutine("PlayerPlinkRender", PlayerPlinkRender(plinkingTime));
}

void GameManager::ShowRevivePanel() {
    // OnDeath has tested this already, but the method is also bound as an operation and can be
    // reached without it.
    if (const Timer* countdown = timerScript.Get(); countdown && countdown->timeUp) return;
    revivePanelShown = true;
    canRevive = false;
    SetObjectActive(revivePanelGO, true);
    PlaySound("time");
    // Suspends the run instead of ending it, so RevivePlayer can carry on from here. With
    // revivePanelShown set, PauseGame, the back key and a focus loss leave the panel alone.
    PauseGameBool = true;
    if (PlayerMotor* m = motor.Get()) m->StopGame();
    SetTrigger(pauseButtonAnimator, "disable");
    SetObjectActive(scoreObjectUI, false);
}

void GameManager::RevivePlayer() {
    revivePanelShown = false;
    if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayMainMusic();
    PlayerMotor* m = motor.Get();
    // Only a fall into a hole shrank the player and moved it down, so only that is reversed;
    // startGame below covers the other deaths.
    if (lossByHole && m) m->PlayerReverseShrink();
    showPowerTime = true;
    remainingPowerTime = REVIVE_LABEL_SECONDS;
    SetLabelObjectActive(powerTimeText, true);
    PauseGameBool = false;
    if (m) m->startGame();
    SetTrigger(pauseButtonAnimator, "enable");
    SetObjectActive(scoreObjectUI, true);
    StartCoroutine("ActivateRevivingPlayer", ActivateRevivingPlayer(REVIVE_PROTECTION_SECONDS));
}

void GameManager::PauseGame() {
    if (IsDead || revivePanelShown) return;
    PlaySound("button");
    if (AudioManager* audio = AudioManager::instance.Get()) audio->StopMainMusic();
    PauseGameBool = true;
    if (PlayerMotor* m = motor.Get()) m->StopGame();
    SetScrolling(false);
    SetTrigger(pauseButtonAnimator, "disable");
    SetTrigger(pausePanelAnimator, "enable");
    SetObjectActive(scoreObjectUI, false);
    // Hides the label but keeps showPowerTime set, which is how GoOn knows to bring it back.
    SetLabelObjectActive(powerTimeText, false);
    if (AdManager* ads = AdManager::instance.Get()) ads->RequestBannerAD();
}

void GameManager::ResumeGame() {
    pausedByFocusLoss = false;
    if (resuming) return;  // already counting
    if (AdManager* ads = AdManager::instance.Get()) ads->HideBanner();
    PlaySound("button");
    SetTrigger(pausePanelAnimator, "disable");
    const ResumeCountdown* count = resumeCountdown.Get();
    // During the count PauseGameBool stays true and CountToResume calls GoOn at the end. With no
    // ResumeCountdown, or one set to 0 seconds, play goes on at once.
    if (count && count->seconds > 0) {
        resuming = true;
        StartCoroutine("CountToResume", CountToResume(count->seconds));
        return;
    }
    GoOn();
}

Routine GameManager::CountToResume(int seconds) {
    // With 3 seconds it shows 3, 2 and 1 for a second each, then play goes on.
    for (int n = seconds; n > 0; --n) {
        if (ResumeCountdown* count = resumeCountdown.Get()) count->Show(n);
        co_await WaitForSeconds{1.0f};
    }
    if (ResumeCountdown* count = resumeCountdown.Get()) count->Hide();
    resuming = false;
    GoOn();
}

// Undoes PauseGame step by step; something added to the one usually needs its counterpart in the
// other.
void GameManager::GoOn() {
    if (showPowerTime) SetLabelObjectActive(powerTimeText, true);
    if (AudioManager* audio = AudioManager::instance.Get()) audio->PlayMainMusic();
    PauseGameBool = false;
    if (PlayerMotor* m = motor.Get()) m->startGame();
    SetScrolling(true);
    SetTrigger(pauseButtonAnimator, "enable");
    SetObjectActive(scoreObjectUI, true);
}

void GameManager::StopResumeCount() {
    // The name must match the one ResumeGame starts the coroutine with. A stopped coroutine never
    // reaches its own cleanup, so the display and resuming are reset here; PauseGameBool was true
    // throughout and needs no change.
    StopCoroutine("CountToResume");
    if (ResumeCountdown* count = resumeCountdown.Get()) count->Hide();
    resuming = false;
    SetTrigger(pausePanelAnimator, "enable");
    if (AdManager* ads = AdManager::instance.Get()) ads->RequestBannerAD();
}

void GameManager::WatchFocus() {
    const int losses = Application::focusLosses();
    // The counter catches a loss and return that both fall between two frames, which focused()
    // alone would miss.
    const bool lost = losses != seenFocusLosses || !Application::focused();
    seenFocusLosses = losses;
    if (lost) {
        if (resuming) {
            StopResumeCount();
            // Marks an interrupted count as well, so it starts over when focus comes back.
            pausedByFocusLoss = true;
        } else if (!PauseGameBool && !IsDead && !revivePanelShown) {
            PauseGame();
            pausedByFocusLoss = true;
        }
        return;
    }
    // Only a pause caused by a focus loss ends by itself; one the player chose never sets the
    // flag. The return above puts this off to a frame with focus and no new loss.
    if (pausedByFocusLoss && PauseGameBool && !resuming) ResumeGame();
}

void GameManager::OnBackKey() {
    if (revivePanelShown) return;
    // Must come before the PauseGameBool test, which is also true during the count; the other
    // order would leave for the menu instead of returning to the pause panel.
    if (resuming) {
        StopResumeCount();
    } else if (IsDead || PauseGameBool) {
        MainMenuButton();
    } else {
        PauseGame();
    }
}

void GameManager::MainMenuButton() {
    PlaySound("button");
    world().scenes.LoadScene(0);
}

void GameManager::onRestartButton() {
    PlaySound("button");
    world().scenes.LoadScene(world().scenes.activeBuildIndex());
}

void GameManager::LoadNextLevelButton() {
    const int next = currentScenBuildIndex + 1;
    const std::vector<std::string>& build = world().scenes.buildList();
    // The bounds test guards the lookup, and rfind from position 0 matches only at the start of
    // the name. After the last level, or before a scene whose name lacks the prefix, nothing
    // loads.
    if (next < static_cast<int>(build.size()) && build[next].rfind(LEVEL_FILES, 0) == 0) world().scenes.LoadScene(next);
}

void GameManager::SetScrolling(bool on) {
    if (EnvironmentSpawner* scenery = environmentSpawner.Get()) scenery->IsScrolling = on;
    if (SceneGroundManager* ground = sceneGroundManager.Get()) ground->isScrolling = on;
}

void GameManager::Bind(Reflect<GameManager>& type) {
    DROPLET_STATIC(Instance);
    DROPLET_STATIC(PauseGameBool);
    DROPLET_STATE(IsDead);
    DROPLET_STATE(isGameStarted);
    DROPLET_STATE(lastScore);
    DROPLET_STATE(myTime);
    DROPLET_STATE(motor);
    DROPLET_STATE(sceneGroundManager);
    DROPLET_FIELD(revivePanelGO);
    DROPLET_FIELD(ballText);
    DROPLET_FIELD(totalRemainingBalls);
    DROPLET_STATE(ballScore);
    DROPLET_STATE(waterBallScore);
    DROPLET_STATE(collectBallAnimator);
    DROPLET_FIELD(testMode);
    DROPLET_FIELD(ballsCollectedToWin);
    DROPLET_FIELD(deathMenuAnim);
    DROPLET_FIELD(deadWaterText);
    DROPLET_STATE(canRevive);
    DROPLET_FIELD(winMenuAnim);
    DROPLET_FIELD(winWaterText);
    DROPLET_FIELD(timerScript);
    DROPLET_FIELD(CurrentLevelCount);
    DROPLET_STATE(currentScenBuildIndex);
    DROPLET_FIELD(pausePanelAnimator);
    DROPLET_FIELD(pauseButtonAnimator);
    DROPLET_FIELD(scoreObjectUI);
    DROPLET_FIELD(pauseButton);
    DROPLET_FIELD(plinkingTime);
    DROPLET_FIELD(playerMeshRender);
    DROPLET_FIELD(powerTimeText);
    DROPLET_STATE(showPowerTime);
    DROPLET_STATE(remainingPowerTime);
    DROPLET_STATE(hasSuperPower);
    DROPLET_STATE(hasAnyPower);
    DROPLET_FIELD(cameraShake);
    DROPLET_STATE(environmentSpawner);
    DROPLET_STATE(revivePanelShown);
    DROPLET_STATE(lossByHole);
    DROPLET_STATE(fireBallHit);
    DROPLET_STATE(resumeCountdown);
    DROPLET_STATE(resuming);
    DROPLET_STATE(pausedByFocusLoss);
    // Bound methods can be reached by name from scene files and the driver, so renaming one, or
    // changing its parameters, affects more than its C++ callers.
    DROPLET_OP(GetCoin);
    DROPLET_OP(FireBallHit);
    DROPLET_OP(OnDeath);
    DROPLET_OP(OnWin);
    DROPLET_OP(UpdateScore);
    DROPLET_OP(CheckLevelWin);
    DROPLET_OP(ActivatePlayerShield);
    DROPLET_OP(ActivateSuperPower);
    DROPLET_OP(StartPowerUICounter);
    DROPLET_OP(ShowRevivePanel);
    DROPLET_OP(RevivePlayer);
    DROPLET_OP(PauseGame);
    DROPLET_OP(ResumeGame);
    DROPLET_OP(MainMenuButton);
    DROPLET_OP(onRestartButton);
    DROPLET_OP(LoadNextLevelButton);
    DROPLET_OP(OnBackKey);
}

}  // namespace droplet
