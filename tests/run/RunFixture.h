/*
 * Gives the run tests a complete small level, with helpers that put hazards ahead of the player,
 * collect balls and read which layers collide. SetUp prepares only the build list, the tone and
 * the pause flag; the test calls BuildLevel itself to choose its options, and the object pointers
 * are null until then. Objects whose components depend on filled fields are kept inactive while
 * those are set and activated afterwards. The pause flag and the layer switches are global, so
 * TearDown restores them for the next test.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "run/Timer.h"
#include "services/AudioManager.h"
#include "support/HeadlessWorld.h"
#include "track/EnvironmentSpawner.h"
#include "track/SceneGroundManager.h"

namespace droplet::test {

// Per-level designer values of a test level.
struct LevelOptions {
    // Number of GetCoin calls that wins the run: with the default, Collect(10) ends it.
    int ballsToWin = 10;
    // Start value of the countdown, copied into the timer before it wakes.
    int seconds = 20;
    bool testMode = false;
};

// A level built in code from the real components: audio manager, player
// motor on a floor, recyclers, HUD labels with their animators, the death
// and win panels, the inactive revive panel, the countdown and the
// controller on one object. The player runs in the middle lane. Audio goes
// to the fixture's null output; the assets folder is
// tests/support/fixtures/run.
class RunFixture : public HeadlessWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(world().scenes.LoadBuildList(std::string(DROPLET_TEST_FIXTURES) + "/run"));
        // 44100 * 3 samples at 44100 Hz make a clip of 3 s.
        AudioClips::Register("tone", AudioClip::FromFloat(std::vector<float>(44100 * 3, 0.1f), 1, 44100));
        GameManager::PauseGameBool = false;
    }

    void TearDown() override {
        GameManager::PauseGameBool = false;
        // The switches are global: leave them as a fresh run finds them.
        for (int layer : {9, 10, 11}) Physics::IgnoreLayerCollision(8, layer, false);
        ResetWorld();
        // Cleared last, after the world whose audio sources refer to the clip by name.
        AudioClips::Clear();
    }

    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return world().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }

    // Returns the component, not the object; callers that need the object go through gameObject().
    Text* Label(const std::string& name, GameObject* parent = nullptr) {
        return Make(name, parent)->AddComponent<Text>();
    }

    Animator* Animate(GameObject* object, const std::string& controller) {
        Animator* a = object->AddComponent<Animator>();
        a->SetController(controller);
        return a;
    }

    // The sounds the level plays; "progress" loops like a counting tick.
    void BuildAudio() {
        GameObject* o = Make("AudioManager");
        // Inactive until the sound list is complete, so that the manager wakes with all entries in
        // place and can make a source for them.
        o->SetActive(false);
        music = o->AddComponent<AudioSource>();
        music->clip = "tone";
        music->loop = true;
        audio = o->AddComponent<AudioManager>();
        audio->musicSource = music;
        // These sounds share the one clip and differ only in the second value, the name that
        // SourceOf searches for.
        for (const char* n : {"button", "water", "brick", "win", "time", "fire", "slide", "jump", "impact", "lose"})
            audio->soundClips.push_back({"tone", n});
        SoundClips progress{"tone", "progress"};
        progress.loopClip = true;
        audio->soundClips.push_back(progress);
        o->SetActive(true);
    }

    // The controller comes last because its fields point at objects made before it. Each call
    // makes a whole new set and redirects the fixture's pointers to it, so a second level needs a
    // reset world or a new scene first.
    void BuildLevel(LevelOptions options = {}) {
        BuildAudio();

        floor = Make("Floor");
        // With a height of 1 centred at -0.5 the top face lies at y = 0. The length of 500 around
        // z = 200 reaches from -50 to 450, which leaves floor behind the start and a long way
        // ahead.
        floor->transform().SetPosition(Vec3(0, -0.5f, 200));
        floor->transform().SetLocalScale(Vec3(20, 1, 500));
        floor->AddComponent<BoxCollider>();

        player = Make("Player");
        player->tag = "Player";
        // Layer 8 is the player's side of the collision switches that TearDown, HazardsPassable
        // and HazardsSolid use.
        player->SetLayer(8);
        player->transform().SetPosition(Vec3(0, 0.1f, 0));
        player->AddComponent<CharacterController>();
        mesh = player->AddComponent<MeshRenderer>();
        motor = player->AddComponent<PlayerMotor>();

        GameObject* groundObject = Make("Ground");
        groundObject->tag = "ground";
        ground = groundObject->AddComponent<SceneGroundManager>();
        scenery = Make("Scenery")->AddComponent<EnvironmentSpawner>();

        GameObject* hud = Make("HUD");
        // The ball and target labels are children of this object, so switching it off hides both,
        // while the countdown and the power label hang directly on the HUD.
        scoreUI = Make("Score", hud);
        ballText = Label("Balls", scoreUI);
        ballAnimator = Animate(&ballText->gameObject(), "animators/ball_label.json");
        targetText = Label("Target", scoreUI);
        countdown = Label("Countdown", hud);
        slider = Make("TimeBar", hud)->AddComponent<Slider>();
        fill = Make("TimeBarFill", &slider->gameObject())->AddComponent<Image>();
        pauseButton = Make("PauseButton", hud);
        pauseButtonAnimator = Animate(pauseButton, "animators/toggle_panel.json");
        pausePanelAnimator = Animate(Make("PausePanel", hud), "animators/pause_panel.json");
        powerText = Label("PowerTime", hud);
        GameObject* death = Make("DeathPanel", hud);
        // The animator sits on the outer object and the score text under this inner panel; the win
        // panel is built the same way and uses the same animator file.
        deathPanel = Make("Panel", death);
        deadText = Label("DeadScore", deathPanel);
        deathAnimator = Animate(death, "animators/result_panel.json");
        GameObject* win = Make("WinPanel", hud);
        winPanel = Make("Panel", win);
        winText = Label("WinScore", winPanel);
        winAnimator = Animate(win, "animators/result_panel.json");
        revivePanel = Make("RevivePanel", hud);
        revivePanel->SetActive(false);

        runObject = Make("GameManager");
        // Timer and controller share this object and must not wake before their fields are set, so
        // the activation stays the last step of the method.
        runObject->SetActive(false);
        timer = runObject->AddComponent<Timer>();
        timer->timeLeft = options.seconds;
        timer->countDownText = countdown;
        timer->timerSlider = slider;
        timer->sliderFillImage = fill;
        gm = runObject->AddComponent<GameManager>();
        gm->ballsCollectedToWin = options.ballsToWin;
        gm->testMode = options.testMode;
        gm->timerScript = timer;
        gm->ballText = ballText;
        gm->totalRemainingBalls = targetText;
        gm->deathMenuAnim = deathAnimator;
        gm->deadWaterText = deadText;
        gm->winMenuAnim = winAnimator;
        gm->winWaterText = winText;
        gm->pauseButton = pauseButton;
        gm->pauseButtonAnimator = pauseButtonAnimator;
        gm->pausePanelAnimator = pausePanelAnimator;
        gm->scoreObjectUI = scoreUI;
        gm->powerTimeText = powerText;
        gm->playerMeshRender = mesh;
        gm->revivePanelGO = revivePanel;
        // Motor, ground and scenery are not assigned above; the controller has to find them
        // itself, so they must already exist at this point.
        runObject->SetActive(true);
    }

    // The source the audio manager made for a sound name.
    AudioSource* SourceOf(const std::string& soundName) const {
        // The first entry with the name wins. The result is null for an unknown name and for an
        // entry that has no source yet, and callers use it unchecked, so the name must be one from
        // BuildAudio.
        for (const SoundClips& e : audio->soundClips)
            if (e.clipName == soundName) return e.audioSource.Get();
        return nullptr;
    }

    // A solid block across the middle lane, 2 wide, 2 high and 1 deep, whose
    // front is at z: a clay wall is tagged "obstacle" on layer 9, a fire
    // ball "Fire" on layer 10.
    GameObject* Hazard(const std::string& tag, int layer, float frontZ) {
        GameObject* h = Make(tag + " block");
        h->tag = tag;
        h->SetLayer(layer);
        // The position is the block's centre, half its depth behind the front: frontZ = 3 gives a
        // centre at 3.5 and a block from 3 to 4. Height 2 around y = 1 stands it on the floor.
        h->transform().SetPosition(Vec3(0, 1, frontZ + 0.5f));
        h->transform().SetLocalScale(Vec3(2, 2, 1));
        h->AddComponent<BoxCollider>();
        return h;
    }
    GameObject* Wall(float frontZ) { return Hazard("obstacle", 9, frontZ); }
    GameObject* FireBall(float frontZ) { return Hazard("Fire", 10, frontZ); }

    // The player passes through layers 9 and 10.
    static bool HazardsPassable() {
        return Physics::GetIgnoreLayerCollision(8, 9) && Physics::GetIgnoreLayerCollision(8, 10);
    }
    // Not the plain opposite of HazardsPassable: if only one of the two layers is ignored, both
    // return false. A wait on either one therefore ends only when both layers have switched.
    static bool HazardsSolid() {
        return !Physics::GetIgnoreLayerCollision(8, 9) && !Physics::GetIgnoreLayerCollision(8, 10);
    }

    // Tests add a distance to this to place a hazard ahead of the player, as in Wall(PlayerZ() +
    // 2.0f).
    float PlayerZ() const { return player->transform().position().z; }

    // Calls the controller directly, without ball objects in the track. Reaching the target on the
    // way ends the run, so tests that play on stay below ballsToWin; zero does nothing.
    void Collect(int balls) {
        for (int i = 0; i < balls; ++i) gm->GetCoin();
    }

    // The pointers from here on do not own anything: the objects belong to the world, and after
    // ResetWorld they are stale until BuildLevel fills them again.
    AudioManager* audio = nullptr;
    AudioSource* music = nullptr;
    GameObject* floor = nullptr;
    GameObject* player = nullptr;
    MeshRenderer* mesh = nullptr;
    PlayerMotor* motor = nullptr;
    SceneGroundManager* ground = nullptr;
    EnvironmentSpawner* scenery = nullptr;
    GameObject* scoreUI = nullptr;
    Text* ballText = nullptr;
    Animator* ballAnimator = nullptr;
    Text* targetText = nullptr;
    Text* countdown = nullptr;
    Slider* slider = nullptr;
    Image* fill = nullptr;
    GameObject* pauseButton = nullptr;
    Animator* pauseButtonAnimator = nullptr;
    Animator* pausePanelAnimator = nullptr;
    Text* powerText = nullptr;
    GameObject* deathPanel = nullptr;
    Text* deadText = nullptr;
    Animator* deathAnimator = nullptr;
    GameObject* winPanel = nullptr;
    Text* winText = nullptr;
    Animator* winAnimator = nullptr;
    GameObject* revivePanel = nullptr;
    GameObject* runObject = nullptr;
    Timer* timer = nullptr;
    GameManager* gm = nullptr;
};

}  // namespace droplet::test
