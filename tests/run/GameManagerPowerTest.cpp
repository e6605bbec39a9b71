#include <functional>
#include <string>
#include <vector>

#include "run/RunFixture.h"

namespace droplet::test {
namespace {

// The shield, the super power, their blink and the revive, on the level of
// RunFixture with the default plinkingTime of 2 s.
class GameManagerPowerTest : public RunFixture {
protected:
    // Half a cycle of the blink is 0.1 s; a wait ends on a frame boundary.
    static constexpr float TIMING_SLACK = 0.25f;

    // A running level with a minute on the clock.
    void StartRun() {
        BuildLevel({.seconds = 60});
        StepFrames(2);
        ASSERT_TRUE(motor->isRunning);
    }

    // Game seconds until done() holds, checked after every frame; -1 when it
    // does not within limit.
    float SecondsUntil(const std::function<bool()>& done, float limit) {
        const double from = world().time.timeAsDouble();
        while (world().time.timeAsDouble() - from < limit) {
            StepFrames(1);
            if (done()) return static_cast<float>(world().time.timeAsDouble() - from);
        }
        return -1.0f;
    }

    // How often the player's mesh goes off over the next `seconds`.
    int MeshSwitchOffsOver(float seconds) {
        int offs = 0;
        bool was = mesh->enabled();
        const double until = world().time.timeAsDouble() + seconds;
        while (world().time.timeAsDouble() < until) {
            StepFrames(1);
            offs += was && !mesh->enabled();
            was = mesh->enabled();
        }
        return offs;
    }

    // A fracture template under an inactive holder, as scene files keep them.
    GameObject* Template(const std::string& tag) {
        GameObject* holder = Make("Templates");
        holder->SetActive(false);
        GameObject* t = Make(tag + " template", holder);
        t->tag = tag;
        return t;
    }
};

// ---------------------------------------------------------------- shield

TEST_F(GameManagerPowerTest, EightSecondShieldShowsTenPassesHazardsThenBlinksAndCollidesAgain) {
    StartRun();
    Collect(2);
    GameObject* wall = Wall(PlayerZ() + 3.0f);
    GameObject* fire = FireBall(PlayerZ() + 8.0f);
    gm->ActivatePlayerShield(8.0f);
    EXPECT_TRUE(gm->hasAnyPower);
    EXPECT_FALSE(gm->hasSuperPower);
    EXPECT_TRUE(HazardsPassable());
    EXPECT_TRUE(powerText->gameObject().activeSelf());
    StepFrames(1);
    EXPECT_EQ(powerText->text, "10.0");

    // Through the wall and the fire ball as if they were not there.
    StepSeconds(3.0f);
    EXPECT_GT(PlayerZ(), fire->transform().position().z + 1.0f);
    EXPECT_TRUE(motor->isRunning);
    EXPECT_FALSE(gm->IsDead);
    EXPECT_FLOAT_EQ(gm->waterBallScore, 2.0f);
    EXPECT_FALSE(gm->fireBallHit);
    EXPECT_TRUE(wall->activeSelf());
    EXPECT_TRUE(fire->activeSelf());

    // The main phase: 8 s from the pickup with the mesh shown throughout.
    const float firstOff = SecondsUntil([&] { return !mesh->enabled(); }, 6.0f);
    EXPECT_NEAR(3.0f + firstOff, 8.0f, TIMING_SLACK);
    EXPECT_TRUE(HazardsPassable()) << "the blink is still protected";
    EXPECT_EQ(powerText->text, "2.0");

    // About 2 s of 0.2 s cycles (this one already begun), then the hazards
    // are solid again with the mesh shown.
    const float blink = SecondsUntil(HazardsSolid, 3.0f);
    EXPECT_NEAR(blink, 2.0f, TIMING_SLACK);
    EXPECT_TRUE(mesh->enabled());
    EXPECT_FALSE(gm->hasAnyPower);
    StepFrames(1);
    EXPECT_FALSE(gm->showPowerTime);
    EXPECT_FALSE(powerText->gameObject().activeSelf());

    Wall(PlayerZ() + 2.0f);
    StepSeconds(1.0f);
    EXPECT_TRUE(gm->IsDead) << "a wall ahead stops the player again";
}

TEST_F(GameManagerPowerTest, TheClosingBlinkRunsAboutTenCyclesOfTwoTenths) {
    StartRun();
    gm->ActivatePlayerShield(1.0f);
    ASSERT_GT(SecondsUntil([&] { return !mesh->enabled(); }, 2.0f), 0.0f);
    const int offs = 1 + MeshSwitchOffsOver(2.5f);
    EXPECT_GE(offs, 9);
    EXPECT_LE(offs, 10);
    EXPECT_TRUE(mesh->enabled());
    EXPECT_TRUE(HazardsSolid());
}

TEST_F(GameManagerPowerTest, ProtectionsCountOnlyUnpausedTime) {
    enum class Power { Shield, Super };
    struct Case {
        const char* name;
        Power power;
        float pauseSeconds;
    };
    for (Case c : {Case{"shield", Power::Shield, 0.0f}, Case{"shield paused", Power::Shield, 5.0f},
                   Case{"super power", Power::Super, 0.0f}, Case{"super power paused", Power::Super, 5.0f}}) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        SetUp();
        StartRun();
        const auto on = [&] { return c.power == Power::Shield ? HazardsPassable() : gm->hasSuperPower; };
        if (c.power == Power::Shield)
            gm->ActivatePlayerShield(4.0f);
        else
            gm->ActivateSuperPower(4.0f);
        StepSeconds(1.0f);
        if (c.pauseSeconds > 0.0f) {
            gm->PauseGame();
            const std::string shown = powerText->text;
            StepSeconds(c.pauseSeconds);
            EXPECT_TRUE(on());
            EXPECT_EQ(powerText->text, shown) << "the label stands still too";
            gm->ResumeGame();
        }
        // 3 s of the main phase left, then the 2 s blink.
        EXPECT_NEAR(SecondsUntil([&] { return !on(); }, 8.0f), 5.0f, TIMING_SLACK);
        EXPECT_FALSE(gm->hasAnyPower);
        EXPECT_FALSE(gm->hasSuperPower);
        EXPECT_TRUE(HazardsSolid());
        EXPECT_TRUE(mesh->enabled());
    }
}

TEST_F(GameManagerPowerTest, SecondShieldRestartsTheLabelAndTheFirstEndSwitchesTheLayersOn) {
    StartRun();
    gm->ActivatePlayerShield(8.0f);
    StepSeconds(3.0f);
    gm->ActivatePlayerShield(8.0f);
    StepFrames(1);
    EXPECT_EQ(powerText->text, "10.0");

    // The first shield's end, 10 s after it was picked up.
    EXPECT_NEAR(3.0f + SecondsUntil(HazardsSolid, 9.0f), 10.0f, TIMING_SLACK);
    EXPECT_FALSE(gm->hasAnyPower);
    EXPECT_TRUE(gm->showPowerTime);
    EXPECT_NEAR(gm->remainingPowerTime, 3.0f, TIMING_SLACK) << "the label counts the second one";

    // The second one still runs: its own blink from 11 s to 13 s, and its
    // end leaves the layers on.
    EXPECT_TRUE(mesh->enabled());
    EXPECT_NEAR(SecondsUntil([&] { return !mesh->enabled(); }, 2.0f), 1.0f, TIMING_SLACK);
    EXPECT_GE(MeshSwitchOffsOver(2.5f), 8);
    EXPECT_TRUE(mesh->enabled());
    EXPECT_TRUE(HazardsSolid());
    EXPECT_FALSE(gm->showPowerTime);
    EXPECT_FALSE(gm->hasAnyPower);
}

// ---------------------------------------------------------------- super power

TEST_F(GameManagerPowerTest, SuperPowerSmashesWallsAndFireBalls) {
    struct Case {
        const char* tag;
        int layer;
        float lift;
        const char* fracture;
    };
    for (Case c : {Case{"obstacle", 9, 1.0f, "fracture"}, Case{"Fire", 10, 0.5f, "sphereFracture"}}) {
        SCOPED_TRACE(c.tag);
        ResetWorld();
        SetUp();
        StartRun();
        motor->fractalPrefap = Template("fracture");
        motor->sphereFractalPrefap = Template("sphereFracture");
        Collect(2);
        GameObject* hazard = Hazard(c.tag, c.layer, PlayerZ() + 3.0f);
        const float front = PlayerZ() + 3.0f;
        gm->ActivateSuperPower(5.0f);
        EXPECT_TRUE(gm->hasSuperPower);
        EXPECT_TRUE(gm->hasAnyPower);
        EXPECT_TRUE(HazardsSolid()) << "the super power switches no layers";

        float yBefore = 0.0f;
        for (int i = 0; i < 120 && hazard->activeSelf(); ++i) {
            yBefore = player->transform().position().y;
            StepFrames(1);
        }
        ASSERT_FALSE(hazard->activeSelf());
        EXPECT_NEAR(player->transform().position().y - yBefore, c.lift, 0.05f);
        EXPECT_TRUE(SourceOf("fire")->isPlaying());
        GameObject* pieces = world().FindWithTag(c.fracture);
        ASSERT_NE(pieces, nullptr);
        EXPECT_TRUE(pieces->activeInHierarchy());
        EXPECT_NEAR(pieces->transform().position().z, front, 0.1f);
        EXPECT_FLOAT_EQ(gm->waterBallScore, 2.0f);
        EXPECT_FALSE(gm->fireBallHit);

        StepSeconds(1.0f);
        EXPECT_TRUE(motor->isRunning);
        EXPECT_FALSE(gm->IsDead);
        EXPECT_GT(PlayerZ(), front + 1.0f);
    }
}

// ---------------------------------------------------------------- blink

TEST_F(GameManagerPowerTest, BlinkOfNoTimeClearsTheFireHitAtOnce) {
    for (float seconds : {0.0f, -1.0f}) {
        SCOPED_TRACE(seconds);
        ResetWorld();
        SetUp();
        StartRun();
        gm->fireBallHit = true;
        gm->StartCoroutine("PlayerPlinkRender", gm->PlayerPlinkRender(seconds));
        EXPECT_FALSE(gm->fireBallHit);
        EXPECT_EQ(MeshSwitchOffsOver(0.5f), 0);
    }
}

TEST_F(GameManagerPowerTest, PauseDuringTheBlinkShortensIt) {
    StartRun();
    Collect(1);
    gm->FireBallHit();
    StepSeconds(0.3f);
    gm->PauseGame();
    StepSeconds(1.0f);
    EXPECT_TRUE(gm->fireBallHit) << "a cycle waits for the resume";
    EXPECT_TRUE(mesh->enabled());
    // The end time is on the game clock, which ran on: one cycle after the
    // resume and the blink is over.
    gm->ResumeGame();
    EXPECT_EQ(MeshSwitchOffsOver(1.0f), 1);
    EXPECT_FALSE(gm->fireBallHit);
    EXPECT_TRUE(mesh->enabled());
}

// ---------------------------------------------------------------- revive

TEST_F(GameManagerPowerTest, DeathWithoutALoadedVideoEndsTheRunWithoutAnOffer) {
    StartRun();
    gm->OnDeath();
    EXPECT_TRUE(gm->IsDead);
    EXPECT_TRUE(gm->canRevive) << "no offer was made";
    EXPECT_FALSE(gm->revivePanelShown);
    EXPECT_FALSE(revivePanel->activeSelf());
    EXPECT_FALSE(GameManager::PauseGameBool);
    EXPECT_FALSE(log().Contains("revive"));
}

TEST_F(GameManagerPowerTest, TheOfferPausesTheLevelAndTheReviveResumesItProtected) {
    StartRun();
    Collect(1);
    gm->ShowRevivePanel();
    EXPECT_TRUE(gm->revivePanelShown);
    EXPECT_FALSE(gm->canRevive);
    EXPECT_TRUE(revivePanel->activeSelf());
    EXPECT_TRUE(SourceOf("time")->isPlaying());
    EXPECT_TRUE(GameManager::PauseGameBool);
    EXPECT_FALSE(motor->isRunning);
    EXPECT_FALSE(scoreUI->activeSelf());
    StepFrames(2);
    EXPECT_EQ(pauseButtonAnimator->GetCurrentStateName(), "Hidden");
    gm->PauseGame();
    EXPECT_EQ(pausePanelAnimator->GetCurrentStateName(), "Hidden") << "no pause over the offer";

    GameObject* wall = Wall(PlayerZ() + 2.0f);
    gm->RevivePlayer();
    EXPECT_FALSE(gm->revivePanelShown);
    EXPECT_FALSE(GameManager::PauseGameBool);
    EXPECT_TRUE(motor->isRunning);
    EXPECT_TRUE(music->enabled());
    EXPECT_TRUE(scoreUI->activeSelf());
    EXPECT_TRUE(HazardsPassable());
    EXPECT_TRUE(powerText->gameObject().activeSelf());
    StepFrames(1);
    EXPECT_EQ(powerText->text, "2.5");
    EXPECT_EQ(pauseButtonAnimator->GetCurrentStateName(), "Shown");

    // Through the wall in the protection; 1 s and the blink later the
    // hazards are solid again.
    StepSeconds(1.0f);
    EXPECT_GT(PlayerZ(), wall->transform().position().z + 1.0f);
    EXPECT_FALSE(gm->IsDead);
    EXPECT_NEAR(1.0f + SecondsUntil(HazardsSolid, 3.0f), 3.0f, TIMING_SLACK);

    // The run had its offer: the next death ends it.
    Wall(PlayerZ() + 2.0f);
    StepSeconds(1.0f);
    EXPECT_TRUE(gm->IsDead);
    EXPECT_FALSE(gm->revivePanelShown);
    StepFrames(2);
    EXPECT_EQ(deathAnimator->GetCurrentStateName(), "In");
}

TEST_F(GameManagerPowerTest, ReviveKeepsTheRunAndLiftsThePlayerOnlyOutOfAHole) {
    struct Case {
        const char* name;
        bool hole;
        float lift;
    };
    for (Case c : {Case{"hole", true, 1.0f}, Case{"crash", false, 0.0f}}) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        SetUp();
        StartRun();
        Collect(3);
        StepSeconds(2.5f);
        const int secondsLeft = timer->timeLeft;
        // The player's side of the death, then the offer as a death report
        // makes it with a rewarded video loaded.
        if (c.hole) {
            gm->lossByHole = true;
            motor->PlayerShrinks();
        } else {
            motor->PlayerDie();
        }
        gm->ShowRevivePanel();
        StepSeconds(3.0f);
        EXPECT_EQ(timer->timeLeft, secondsLeft) << "the countdown stands still during the offer";

        const Vec3 at = player->transform().position();
        gm->RevivePlayer();
        EXPECT_NEAR(player->transform().position().y - at.y, c.lift, 1e-3f);
        EXPECT_TRUE(motor->isRunning);
        EXPECT_FLOAT_EQ(gm->waterBallScore, 3.0f);
        EXPECT_FLOAT_EQ(gm->ballScore, 15.0f);
        EXPECT_EQ(ballText->text, "3");
        EXPECT_EQ(timer->timeLeft, secondsLeft);
        EXPECT_TRUE(gm->lossByHole == c.hole) << "the revive leaves the flag as it was";

        StepSeconds(1.0f);
        EXPECT_GT(player->transform().position().z, at.z + 3.0f);
        EXPECT_EQ(timer->timeLeft, secondsLeft - 1) << "and the countdown goes on";
        EXPECT_FALSE(gm->IsDead);
    }
}

TEST_F(GameManagerPowerTest, ShowRevivePanelDoesNothingOnceTimeIsUp) {
    BuildLevel({.seconds = 1});
    StepSeconds(1.5f);
    ASSERT_TRUE(timer->timeUp);
    gm->ShowRevivePanel();
    EXPECT_FALSE(gm->revivePanelShown);
    EXPECT_TRUE(gm->canRevive);
    EXPECT_FALSE(revivePanel->activeSelf());
    EXPECT_FALSE(GameManager::PauseGameBool);
}

TEST_F(GameManagerPowerTest, PowerUpDuringTheReviveProtection) {
    enum class Power { None, Shield, Super };
    struct Case {
        const char* name;
        Power power;
        float solidAfter;  // seconds after the revive
    };
    // The revive protection ends at 1 s + the 2 s blink; a 4 s power picked
    // up half a second in ends at 6.5 s.
    for (Case c : {Case{"no power", Power::None, 3.0f}, Case{"shield", Power::Shield, 6.5f},
                   Case{"super power", Power::Super, 3.0f}}) {
        SCOPED_TRACE(c.name);
        ResetWorld();
        SetUp();
        StartRun();
        gm->ShowRevivePanel();
        StepFrames(5);
        gm->RevivePlayer();
        StepSeconds(0.5f);
        if (c.power == Power::Shield) gm->ActivatePlayerShield(4.0f);
        if (c.power == Power::Super) gm->ActivateSuperPower(4.0f);
        EXPECT_NEAR(0.5f + SecondsUntil(HazardsSolid, 8.0f), c.solidAfter, TIMING_SLACK);
        EXPECT_EQ(gm->hasSuperPower, c.power == Power::Super) << "the super power outlasts the revive";
    }
}

}  // namespace
}  // namespace droplet::test
