/*
 * Drives animators through small controller files and checks what comes out: the current state's
 * name, poses, active flags and tints written to objects, events called, and lines logged. A
 * typical test builds its objects, attaches a controller with Animate, sets parameters or calls
 * Play, and steps frames. Parameters and Play take effect at once, while transitions and poses
 * wait for a step. Children and components that a controller refers to have to be there when it is
 * bound, so the setups create them before Animate. The last test needs no world: it parses a
 * generated controller against a time limit.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/anim/AnimFixture.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"

namespace droplet::test {
namespace {

class AnimatorTest : public AnimFixture {};

// ---------------------------------------------------------------- bools and clips

TEST_F(AnimatorTest, APanelComesInOnABoolAndGoesOutWhenItIsCleared) {
    GameObject* menu = Make("Menu");
    GameObject* panel = Make("Panel", menu);
    // A position that no clip uses, so the check after the first frame proves that the default
    // state's pose was written over it.
    panel->transform().SetLocalPosition({0, 7, 0});
    Animator* a = Animate(menu, "animators/panel.json");
    ASSERT_TRUE(a->IsReady());

    StepFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Hidden");
    EXPECT_EQ(Position(panel), Vec3(0, -100, 0));
    EXPECT_FALSE(panel->activeSelf());

    a->SetBool("Shown", true);
    EXPECT_TRUE(a->GetBool("Shown"));
    // The frame that takes the transition also advances the new clip; starting the clip a frame
    // later would leave the panel short of the middle at the check below.
    StepSeconds(0.25f);  // half way through the 0.5 s clip
    EXPECT_EQ(a->GetCurrentStateName(), "In");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_NEAR(Position(panel).y, -50.0f, 0.5f);
    // 0.55 s in all, just past the end of the 0.5 s clip, so the comparison with the end pose can
    // be exact.
    StepSeconds(0.3f);
    EXPECT_EQ(Position(panel), Vec3(0, 0, 0));
    StepSeconds(1.0f);
    EXPECT_EQ(Position(panel), Vec3(0, 0, 0)) << "a finished clip holds its last pose";

    a->SetBool("Shown", false);
    StepSeconds(0.25f);
    EXPECT_EQ(a->GetCurrentStateName(), "Out");
    EXPECT_NEAR(Position(panel).y, -50.0f, 0.5f);
    // The panel has to stay active while it slides out; it is switched off only with the end of
    // the clip, as the last check shows.
    EXPECT_TRUE(panel->activeSelf());
    StepSeconds(0.3f);
    EXPECT_EQ(Position(panel), Vec3(0, -100, 0));
    EXPECT_FALSE(panel->activeSelf());
}

// ---------------------------------------------------------------- triggers

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsUsedUp) {
    GameObject* o = Make("Switch");
    Animator* a = Animate(o, "animators/triggers.json");
    StepFrames(1);
    ASSERT_EQ(a->GetCurrentStateName(), "A");

    // A -> B and B -> C both wait on Go: one setting (even twice over)
    // moves one step.
    a->SetTrigger("Go");
    // A trigger is a flag and not a counter, so this second call adds nothing.
    a->SetTrigger("Go");
    StepFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "B");
    // A setting left over from the double call would carry the state on to C during these frames.
    StepFrames(30);
    EXPECT_EQ(a->GetCurrentStateName(), "B");

    a->SetTrigger("Go");
    StepFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "C");
}

TEST_F(AnimatorTest, AnUnusedTriggerStaysSetUntilATransitionUsesItOrItIsReset) {
    GameObject* o = Make("Switch");
    Animator* a = Animate(o, "animators/triggers.json");

    // Only B -> D waits on Later; A ignores it for a whole second.
    a->SetTrigger("Later");
    // About sixty frames in which the trigger is offered to A's transitions and must survive them
    // all.
    StepSeconds(1.0f);
    EXPECT_EQ(a->GetCurrentStateName(), "A");
    // Play leaves triggers alone: Later is still set on arrival in B, so a single frame is enough
    // to go on to D.
    a->Play("B");
    StepFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "D");

    // Back to a state that does not use Later, so that the reset, and not a transition, is what
    // clears it.
    a->Play("A");
    a->SetTrigger("Later");
    StepFrames(5);
    a->ResetTrigger("Later");
    // The same jump as above, which led to D while Later was set. Staying in B for five frames
    // shows that the reset worked.
    a->Play("B");
    StepFrames(5);
    EXPECT_EQ(a->GetCurrentStateName(), "B");
}

TEST_F(AnimatorTest, ATransitionThatDoesNotFireLeavesItsTriggerSet) {
    GameObject* o = Make("Gun");
    Animator* a = Animate(o, "animators/conditions.json");
    a->SetTrigger("Fire");  // Idle -> Fired also needs Armed
    StepFrames(10);
    EXPECT_EQ(a->GetCurrentStateName(), "Idle");
    // Fire is not set again here. The transition can only be taken if the ten frames that tested
    // and refused it did not use the trigger up.
    a->SetBool("Armed", true);
    StepFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Fired");
}

// ---------------------------------------------------------------- conditions

TEST_F(AnimatorTest, ConditionsCompareEachParameterType) {
    // One case: set changes the parameters of a fresh animator, and expected names the state it
    // must be in one frame later.
    struct Row {
        const char* label;
        std::function<void(Animator&)> set;
        const char* expected;
    };
    // The comparisons are strict: Speed 0.5 sits on the threshold and stays in Idle, while 0.6
    // leaves it. Level starts at 1, so 3, 7 and -1 also differ from the default; their rows show
    // that the more specific states win over NotOne, which is left with values such as 2.
    const Row rows[] = {
        {"defaults", [](Animator&) {}, "Idle"},
        {"float above", [](Animator& a) { a.SetFloat("Speed", 0.6f); }, "FloatHigh"},
        {"float at the threshold", [](Animator& a) { a.SetFloat("Speed", 0.5f); }, "Idle"},
        {"float below", [](Animator& a) { a.SetFloat("Speed", -0.6f); }, "FloatLow"},
        {"int equal", [](Animator& a) { a.SetInteger("Level", 3); }, "IntIs3"},
        {"int above", [](Animator& a) { a.SetInteger("Level", 7); }, "IntAbove5"},
        {"int below", [](Animator& a) { a.SetInteger("Level", -1); }, "IntBelow0"},
        {"int not equal", [](Animator& a) { a.SetInteger("Level", 2); }, "NotOne"},
        {"bool equal", [](Animator& a) { a.SetBool("Flag", true); }, "BoolOn"},
        {"one of two conditions", [](Animator& a) { a.SetBool("Armed", true); }, "Idle"},
        {"both conditions",
         [](Animator& a) {
             a.SetBool("Armed", true);
             a.SetTrigger("Fire");
         },
         "Fired"},
    };
    // Set before the first frame, and set after frames in which no
    // transition held (the animator then skips its transitions until
    // something they depend on changes).
    for (int quietFrames : {0, 3})
        for (const Row& r : rows) {
            // A new object and animator for each row, because parameters and the current state
            // would otherwise carry over. The eleven rows run twice, so 22 animators end up side
            // by side in one world.
            Animator* a = Animate(Make(r.label), "animators/conditions.json");
            StepFrames(quietFrames);
            // In the second round this must wake an animator that has stopped testing its
            // transitions. A setter that failed to mark the change would pass with 0 quiet frames
            // and fail with 3.
            r.set(*a);
            StepFrames(1);
            EXPECT_EQ(a->GetCurrentStateName(), r.expected) << r.label << " after " << quietFrames << " quiet frames";
        }
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log().Lines().empty()) << log().Lines().front();
}

TEST_F(AnimatorTest, ParametersReadBackWhatWasSet) {
    Animator* a = Animate(Make("Gun"), "animators/conditions.json");
    // No frame has been stepped in this test: defaults can be read, and set values read back, as
    // soon as the controller is attached.
    EXPECT_EQ(a->GetInteger("Level"), 1);  // the file's default
    a->SetFloat("Speed", 2.5f);
    a->SetInteger("Level", -4);
    a->SetBool("Flag", true);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 2.5f);
    EXPECT_EQ(a->GetInteger("Level"), -4);
    EXPECT_TRUE(a->GetBool("Flag"));
}

// ---------------------------------------------------------------- playing by name

TEST_F(AnimatorTest, PlayJumpsToAStateAtOnce) {
    GameObject* o = Make("Switch");
    Animator* a = Animate(o, "animators/triggers.json");
    StepFrames(1);
    // The name changes within the call, but the pose of C reaches the object only with the next
    // frame, hence the step before the position is checked.
    a->Play("C");
    EXPECT_EQ(a->GetCurrentStateName(), "C");
    StepFrames(1);
    EXPECT_EQ(Position(o), Vec3(5, 0, 0));
    StepSeconds(0.5f);  // rotation 0 -> 90 degrees about y over 1 s; 31 frames in
    const Vec3 euler = o->transform().localEulerAngles();
    // 90 * 31 / 60 = 46.5 degrees. One frame is worth 1.5 degrees, so the tolerance of 0.05 would
    // expose a frame lost or counted twice after Play.
    EXPECT_NEAR(euler.y, 90.0f * 31.0f / 60.0f, 0.05f);
    EXPECT_NEAR(euler.x, 0.0f, 0.01f);
    EXPECT_NEAR(euler.z, 0.0f, 0.01f);

    // An unknown name must leave the current state as it was and log one line that names both the
    // state and the object.
    a->Play("Nowhere");
    EXPECT_EQ(a->GetCurrentStateName(), "C");
    EXPECT_EQ(log().Count("no state 'Nowhere'"), 1);
    EXPECT_TRUE(log().Contains("'Switch'"));
}

// ---------------------------------------------------------------- cross-fades

TEST_F(AnimatorTest, ATransitionWithADurationBlendsTheTwoClips) {
    GameObject* o = Make("Mover");
    Animator* a = Animate(o, "animators/fade.json");
    StepFrames(1);
    a->SetTrigger("Go");
    StepSeconds(0.1f);  // half of the 0.2 s fade
    EXPECT_TRUE(a->IsInTransition());
    // During a fade the state being left is still the current one; B takes over the name only when
    // the fade is complete.
    EXPECT_EQ(a->GetCurrentStateName(), "A");
    EXPECT_EQ(a->GetNextStateName(), "B");
    // A holds x at 0 and B at 10, so equal weights give 5.
    EXPECT_NEAR(Position(o).x, 5.0f, 0.01f);
    // Only B animates the scale: it blends from where it was (1) to 2.
    EXPECT_NEAR(o->transform().localScale().x, 1.5f, 0.01f);

    // 0.25 s in all, past the 0.2 s fade, so B alone decides the pose and the values are exact.
    StepSeconds(0.15f);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(a->GetCurrentStateName(), "B");
    EXPECT_EQ(Position(o), Vec3(10, 0, 0));
    EXPECT_EQ(o->transform().localScale(), Vec3(2, 2, 2));
}

TEST_F(AnimatorTest, AnyStateTransitionsSkipTheStateAlreadyPlayingAndPlayCancelsAFade) {
    GameObject* o = Make("Mover");
    Animator* a = Animate(o, "animators/fade.json");
    a->Play("B");
    a->SetTrigger("Go");  // any -> B while in B: not taken, so Go stays set
    // Were the transition into the playing state allowed, B would fade into itself and
    // IsInTransition would be true.
    StepFrames(5);
    EXPECT_FALSE(a->IsInTransition());
    a->Play("A");
    // Go is still waiting, so the first frame in A takes the any-state transition and starts the
    // fade to B.
    StepFrames(1);
    EXPECT_TRUE(a->IsInTransition());
    // A is still the current state here, yet playing it again is not ignored: it drops the fade at
    // once, before any frame.
    a->Play("A");
    EXPECT_FALSE(a->IsInTransition());
    // Starting the fade used Go up, so this frame does not begin another one and the pose is
    // purely that of A.
    StepFrames(1);
    EXPECT_EQ(Position(o), Vec3(0, 0, 0));
    EXPECT_EQ(a->GetCurrentStateName(), "A");
}

// ---------------------------------------------------------------- exit time

TEST_F(AnimatorTest, ExitTimeHoldsATransitionBackUntilItIsReached) {
    GameObject* o = Make("Gate");
    // An unusual position, so that a default written for the missing position curve would show up.
    o->transform().SetLocalPosition({3, 4, 5});
    Animator* a = Animate(o, "animators/exit_time.json");
    a->SetBool("Go", true);  // Wait -> Next needs Go and 0.75 of the 1 s clip
    // Go already holds, so at 0.5 of the clip only the exit time of 0.75 can be keeping the state
    // in Wait.
    StepSeconds(0.5f);
    EXPECT_EQ(a->GetCurrentStateName(), "Wait");
    EXPECT_NEAR(o->transform().localScale().x, 1.5f, 0.02f);
    EXPECT_EQ(Position(o), Vec3(3, 4, 5)) << "the clip has no position curve";
    // 0.8 s in all, which passes the exit time by about 0.05 s; that remainder has been spent in
    // Next.
    StepSeconds(0.3f);
    EXPECT_EQ(a->GetCurrentStateName(), "Next");

    // Next -> Done has only an exit time; a state without a clip counts 1 s.
    StepSeconds(0.9f);
    EXPECT_EQ(a->GetCurrentStateName(), "Next");
    // Next was entered at about 0.75 s. The step before this one ended at 1.7 s, about 0.95 s into
    // the state and short of its 1 s; this one brings it to about 1.15 s.
    StepSeconds(0.2f);
    EXPECT_EQ(a->GetCurrentStateName(), "Done");
}

TEST_F(AnimatorTest, AReachedExitTimeStillWaitsForItsConditions) {
    GameObject* o = Make("Gate");
    Animator* a = Animate(o, "animators/exit_time.json");
    // Twice the clip's length: the exit time was passed long ago and only the condition is open.
    StepSeconds(2.0f);
    EXPECT_EQ(a->GetCurrentStateName(), "Wait");
    a->SetBool("Go", true);
    // One frame is enough, so the animator does not wait for the exit point to come round again
    // once Go is set.
    StepFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Next");
}

// ---------------------------------------------------------------- events

class AnimatorEventTest : public AnimFixture {
protected:
    // The probe has to be on the object before Animate, since an event whose operation no
    // component offers leaves the animator not ready. The ASSERT at the end is fatal, and
    // googletest skips the test body after a fatal failure in SetUp.
    void SetUp() override {
        AnimFixture::SetUp();
        clock = Make("Clock");
        clock->AddComponent<TintProbe>();  // registered, without the operations
        probe = clock->AddComponent<EventProbe>();
        probe->journal = &journal;
        animator = Animate(clock, "animators/events.json");
        ASSERT_TRUE(animator->IsReady());
    }
    GameObject* clock = nullptr;
    EventProbe* probe = nullptr;
    Animator* animator = nullptr;
    // Receives one "object:note" line per event call, in call order. Several probes may point to
    // it, which lets a test compare the order between animators.
    std::vector<std::string> journal;
};

TEST_F(AnimatorEventTest, ALoopingClipCallsEachEventOncePerPass) {
    // 0.5 s loop, events at 0 ("start") and 0.25 ("mid"): over 1.6 s the
    // passes begin at 0, 0.5, 1.0 and 1.5.
    StepSeconds(1.6f);
    // Four starts but three mids: the fourth pass begins at 1.5 s and its mid would be due at 1.75
    // s.
    const std::vector<std::string> expected = {"Clock:start", "Clock:mid", "Clock:start", "Clock:mid",
                                               "Clock:start", "Clock:mid", "Clock:start"};
    EXPECT_EQ(journal, expected);
}

TEST_F(AnimatorEventTest, AFrameEndingExactlyOnAnEventCallsItOnce) {
    // 0.0625 is a power of two, so the sums have no rounding error. Sixteen steps end on exactly
    // 1.0 s, which is also the start of the third pass and explains the fifth entry. An event on
    // the border between two frames belongs to the frame that ends there and must not be called
    // again by the next.
    for (int i = 0; i < 16; ++i) world().Step(0.0625f);  // exact steps: lands on 0.25, 0.5, 0.75, 1.0
    const std::vector<std::string> expected = {"Clock:start", "Clock:mid", "Clock:start", "Clock:mid", "Clock:start"};
    EXPECT_EQ(journal, expected);
}

TEST_F(AnimatorEventTest, AClipThatDoesNotLoopCallsItsEventOnce) {
    animator->Play("Once");  // event at the very end, 0.5 s
    StepSeconds(0.45f);
    EXPECT_EQ(probe->pings, 0);
    // Long after the end of the clip: holding the last pose must not call the event at 0.5 s
    // again.
    StepSeconds(2.0f);
    EXPECT_EQ(probe->pings, 1);
    // Playing the state that is already current starts it from the beginning, so its event comes
    // due a second time.
    animator->Play("Once");
    StepSeconds(1.0f);
    EXPECT_EQ(probe->pings, 2);
}

TEST_F(AnimatorEventTest, AFrameLongerThanTheClipCallsTheEventForEveryPass) {
    animator->Play("Tiny");  // 0.04 s loop, event at 0.02
    world().Step(0.1f);      // passes reach 0.02, 0.06, 0.10
    // The third event falls on the very end of the frame, at 0.02 + 2 * 0.04 = 0.10 s. It counts
    // here and must not be repeated by the next frame.
    EXPECT_EQ(probe->pings, 3);
    world().Step(0.1f);  // 0.14, 0.18
    EXPECT_EQ(probe->pings, 5);
}

TEST_F(AnimatorEventTest, AnEventThatJumpsEndsTheOldClipsEvents) {
    // At 0.1 s: Play("Once") on the animator, then a note that must not come.
    animator->Play("Jumper");
    // Long enough to pass the jump at 0.1 s, but short of the event at the end of Once, which
    // needs a further 0.5 s.
    StepSeconds(0.2f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Once");
    for (const std::string& line : journal) EXPECT_NE(line, "Clock:after the jump");
}

TEST_F(AnimatorEventTest, AnimatorsTickInCreationOrderAndOnlyWhileEnabled) {
    // Switched off before Second exists, so that the order of enabling becomes the reverse of the
    // order of creation.
    animator->SetEnabled(false);
    GameObject* second = Make("Second");
    second->AddComponent<EventProbe>()->journal = &journal;
    Animator* b = Animate(second, "animators/events.json");
    animator->SetEnabled(true);  // enabled after Second, made before it
    StepFrames(1);
    const std::vector<std::string> firstFrame = {"Clock:start", "Second:start"};
    EXPECT_EQ(journal, firstFrame);

    b->SetEnabled(false);
    journal.clear();
    StepSeconds(1.0f);
    // Without this the loop below would also pass on an empty journal, that is, if the enabled
    // animator had stopped too.
    ASSERT_FALSE(journal.empty());
    // rfind with position 0 can match only at the very start, which makes it a test for the
    // prefix.
    for (const std::string& line : journal) EXPECT_EQ(line.rfind("Clock:", 0), 0u) << line;
}

// ---------------------------------------------------------------- active, alpha, colour

class AnimatorSwitchTest : public AnimFixture {
protected:
    // The order of the two tint components matters: TintProbe is added first, so a curve that
    // names no component must write to it and leave SecondTint alone. Animate comes last because
    // the children and Tintables it binds to have to exist.
    void SetUp() override {
        AnimFixture::SetUp();
        rig = Make("Rig");
        body = Make("Body", rig);
        light = Make("Light", body);
        tint = body->AddComponent<TintProbe>();
        second = body->AddComponent<SecondTint>();
        animator = Animate(rig, "animators/switches.json");
        ASSERT_TRUE(animator->IsReady());
    }
    GameObject* rig = nullptr;
    GameObject* body = nullptr;
    GameObject* light = nullptr;
    TintProbe* tint = nullptr;
    SecondTint* second = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorSwitchTest, AnActiveCurveSwitchesAChildOffAndOn) {
    // Body/Light: on at 0, off at 0.5, on again at 1.
    StepSeconds(0.25f);
    EXPECT_TRUE(light->activeInHierarchy());
    // 0.75 s in all, between the key that switches the light off and the one that switches it on
    // again at 1 s; the step after this one ends at 1.1 s.
    StepSeconds(0.5f);
    EXPECT_FALSE(light->activeSelf());
    EXPECT_FALSE(light->activeInHierarchy());
    StepSeconds(0.35f);
    EXPECT_TRUE(light->activeInHierarchy());
}

TEST_F(AnimatorSwitchTest, AnAlphaCurveChangesOnlyTheAlphaOfTheFirstTintable) {
    StepSeconds(0.5f);  // alpha 0 -> 1 over 1 s
    EXPECT_NEAR(tint->tint.a, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(tint->tint.r, 0.2f);
    EXPECT_FLOAT_EQ(tint->tint.g, 0.4f);
    EXPECT_FLOAT_EQ(tint->tint.b, 0.6f);
    // Body carries two Tintables, and the curve must not reach the second one.
    EXPECT_EQ(second->writes, 0);

    // 1.1 s in all, so the curve has ended and alpha rests at exactly 1. From here on the write
    // count has to stand still.
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(tint->tint.a, 1.0f);
    const int writes = tint->writes;
    StepSeconds(0.5f);
    EXPECT_EQ(tint->writes, writes) << "an unchanged value is not written again";
}

TEST_F(AnimatorSwitchTest, AColourCurveWithAConstantKeyStepsInsteadOfBlending) {
    animator->Play("Tint");  // red (constant) at 0, blue at 0.5 alpha 0.5
    // Half way between the keys, where blending would give (0.5, 0, 0.5, 0.75). The constant key
    // has to hold pure red up to 0.5 s.
    StepSeconds(0.25f);
    EXPECT_EQ(tint->tint, (Color{1, 0, 0, 1}));
    StepSeconds(0.35f);
    EXPECT_EQ(tint->tint, (Color{0, 0, 1, 0.5f}));
}

TEST_F(AnimatorSwitchTest, ACurveThatNamesItsComponentWritesThatOne) {
    // Called before the first frame on purpose: a frame in the default state would run its alpha
    // curve on the first Tintable, and the check for no writes would fail.
    animator->Play("Second");
    StepFrames(1);
    EXPECT_FLOAT_EQ(second->tint.a, 0.25f);
    EXPECT_EQ(tint->writes, 0);
}

// ---------------------------------------------------------------- scene files and copies

TEST_F(AnimatorTest, AnAnimatorFromASceneFileRunsAndItsCopyRunsOnItsOwn) {
    ASSERT_TRUE(world().scenes.LoadSceneNow(0));
    GameObject* menu = world().Find("Menu");
    ASSERT_NE(menu, nullptr);
    Animator* a = menu->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    GameObject* panel = &menu->transform().Find("Panel")->gameObject();
    StepFrames(1);
    EXPECT_EQ(a->GetCurrentStateName(), "Hidden");
    EXPECT_EQ(Position(panel), Vec3(0, -100, 0));

    // Copied after the original has run a frame, so the copy comes from an animator that is
    // already bound and playing.
    GameObject* copy = world().Instantiate(*menu);
    Animator* b = copy->GetComponent<Animator>();
    EXPECT_EQ(b->controller, "animators/panel.json");
    b->SetBool("Shown", true);
    // Longer than the 0.5 s clip. Both animators are stepped, but only the copy had Shown set, so
    // the original panel must stay hidden: parameters and bindings belong to one animator.
    StepSeconds(0.6f);
    GameObject* copiedPanel = &copy->transform().Find("Panel")->gameObject();
    EXPECT_EQ(Position(copiedPanel), Vec3(0, 0, 0));
    EXPECT_TRUE(copiedPanel->activeSelf());
    EXPECT_EQ(Position(panel), Vec3(0, -100, 0));
    EXPECT_FALSE(panel->activeSelf());
    // Compares the pointers: only the parsed file is shared between the two.
    EXPECT_EQ(a->controllerAsset(), b->controllerAsset()) << "one file, one shared controller";
    EXPECT_TRUE(log().Lines().empty()) << log().Lines().front();
}

// ---------------------------------------------------------------- hierarchy changes

TEST_F(AnimatorTest, PathsAreResolvedAgainOnRebindAndOnReEnable) {
    GameObject* menu = Make("Menu");
    GameObject* panel = Make("Panel", menu);
    Animator* a = Animate(menu, "animators/panel.json");
    StepFrames(1);

    world().DestroyImmediate(panel);
    a->SetBool("Shown", true);
    StepFrames(5);  // the bound child is gone: nothing to write, no harm
    GameObject* second = Make("Panel", menu);
    a->Rebind();
    // The new Panel has the same path as the destroyed one and is found by Rebind. 0.6 s covers
    // the whole clip, so the end pose is due wherever in the clip the animator resumes.
    StepSeconds(0.6f);
    EXPECT_EQ(Position(second), Vec3(0, 0, 0));
    EXPECT_TRUE(second->activeSelf());

    // Moved out while the menu is off; the replacement is found on re-enable.
    menu->SetActive(false);
    second->transform().SetParent(nullptr);
    GameObject* third = Make("Panel", menu);
    third->transform().SetLocalPosition({0, 9, 0});
    menu->SetActive(true);
    // A single frame gives the finished pose of In. Going back to Hidden, or starting the 0.5 s
    // clip again, would leave the panel near y = -100, so switching the menu off and on keeps the
    // state and its time.
    StepFrames(1);
    EXPECT_EQ(Position(third), Vec3(0, 0, 0));
    a->SetBool("Shown", false);
    StepSeconds(0.6f);
    EXPECT_EQ(Position(third), Vec3(0, -100, 0));
    EXPECT_EQ(Position(second), Vec3(0, 0, 0)) << "no longer under the animator";
    EXPECT_TRUE(log().Lines().empty()) << log().Lines().front();
}

// ---------------------------------------------------------------- calls the controller does not know

TEST_F(AnimatorTest, ACallOnAnUnknownOrMismatchedParameterLogsOneLine) {
    GameObject* menu = Make("Menu");
    Make("Panel", menu);
    Animator* a = Animate(menu, "animators/panel.json");
    struct Row {
        std::function<void(Animator&)> call;
        const char* fragment;
    };
    // The getter in the fourth row both logs and returns zero. The last two rows use a name that
    // exists with the wrong type, and the message has to give the type declared and, after "not",
    // the type asked for.
    const Row rows[] = {
        {[](Animator& x) { x.SetBool("nope", true); }, "no parameter 'nope'"},
        {[](Animator& x) { x.SetTrigger("nope"); }, "no parameter 'nope'"},
        {[](Animator& x) { x.ResetTrigger("nope"); }, "no parameter 'nope'"},
        {[](Animator& x) { EXPECT_EQ(x.GetFloat("nope"), 0.0f); }, "no parameter 'nope'"},
        {[](Animator& x) { x.SetInteger("Shown", 3); }, "parameter 'Shown' is of type bool, not int"},
        {[](Animator& x) { x.SetTrigger("Shown"); }, "parameter 'Shown' is of type bool, not trigger"},
    };
    for (const Row& r : rows) {
        // Cleared for each row, so the count of one covers this call alone.
        log().Clear();
        r.call(*a);
        // Fatal, because the checks after it read Lines()[0].
        ASSERT_EQ(log().Lines().size(), 1u) << r.fragment;
        EXPECT_NE(log().Lines()[0].find(r.fragment), std::string::npos) << log().Lines()[0];
        EXPECT_NE(log().Lines()[0].find("'Menu'"), std::string::npos) << log().Lines()[0];
    }
    StepFrames(2);
    EXPECT_EQ(a->GetCurrentStateName(), "Hidden");
    // SetInteger("Shown", 3) must not be converted to true: a refused call leaves the value
    // unchanged.
    EXPECT_FALSE(a->GetBool("Shown"));
}

TEST_F(AnimatorTest, AnAnimatorWithoutAControllerSaysSoOnce) {
    GameObject* o = Make("Bare");
    // Added directly and not through Animate, so no controller path is set.
    Animator* a = o->AddComponent<Animator>();
    // Three frames, to show that the complaint is not repeated with each one.
    StepFrames(3);
    a->SetBool("Shown", true);
    a->Play("In");
    EXPECT_EQ(log().Count("'Bare': no controller file set"), 1);
    // SetBool and Play are both ignored, yet share a single line; with the line about the missing
    // file that makes two.
    EXPECT_EQ(log().Lines().size(), 2u) << "one more line for the ignored calls";
    EXPECT_EQ(a->GetCurrentStateName(), "");
}

// ---------------------------------------------------------------- bad controller files

TEST_F(AnimatorTest, ABadControllerIsReportedWithItsPlaceAndTheAnimatorDoesNothing) {
    struct Row {
        const char* file;
        const char* message;
    };
    // Most messages give the file, then the place as a path of keys and array indexes, then the
    // reason. Some files parse but do not fit the object: a missing child, a missing Tintable or a
    // missing operation is found only when the controller is bound to Menu. The two refused paths
    // are judged by their form: /dev/zero is absolute and has no end to read to, and the one with
    // '..' leads above the folder it starts from.
    const Row rows[] = {
        {"animators/bad/broken.json", "animators/bad/broken.json: not valid JSON at line"},
        {"animators/bad/absent.json", "animators/bad/absent.json: cannot read the animator controller"},
        {"animators/bad/deep.json",
         "animators/bad/deep.json: /states/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/"
         "0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0: nested deeper than 64 arrays and objects"},
        {"/dev/zero", "'/dev/zero' is not an animator controller's asset path: an absolute path"},
        {"animators/../../animators/panel.json", "is not an animator controller's asset path: the path has a '..' segment"},
        {"animators/bad/unknown_parameter.json",
         "animators/bad/unknown_parameter.json: /transitions/0/conditions/0/parameter: unknown parameter 'Ghost'"},
        {"animators/bad/unknown_state.json",
         "animators/bad/unknown_state.json: /transitions/0/to: unknown state 'Nowhere'"},
        {"animators/bad/unknown_default.json",
         "animators/bad/unknown_default.json: /defaultState: unknown state 'Limbo'"},
        {"animators/bad/unknown_property.json",
         "animators/bad/unknown_property.json: /states/0/clip/curves/1/property: unknown property 'colour'"},
        {"animators/bad/missing_child.json",
         "animators/bad/missing_child.json: /states/0/clip/curves/1/path: 'Menu' has no child 'Panel/Ghost'"},
        {"animators/bad/no_tintable.json",
         "animators/bad/no_tintable.json: /states/0/clip/curves/1: 'Panel' has no Tintable component"},
        {"animators/bad/no_event_target.json",
         "animators/bad/no_event_target.json: /states/0/clip/events/0/operation: no component on 'Menu' has the "
         "operation 'Nobody'"},
        {"animators/bad/float_equals.json",
         "animators/bad/float_equals.json: /transitions/0/conditions/0/op: op 'equals' does not apply to the float "
         "parameter 'Speed' (expected greater or less)"},
        {"animators/bad/misspelt_key.json",
         "animators/bad/misspelt_key.json: /transitions/0/exittime: unknown key 'exittime'"},
        {"animators/bad/keys_out_of_order.json",
         "animators/bad/keys_out_of_order.json: /states/0/clip/curves/0/keys/1/time: keys must be in time order"},
    };
    for (const Row& r : rows) {
        log().Clear();
        GameObject* menu = Make("Menu");
        GameObject* panel = Make("Panel", menu);
        // A marker position: a controller that was applied in part before its error was found
        // would move the panel or switch it off.
        panel->transform().SetLocalPosition({1, 2, 3});
        Animator* a = Animate(menu, r.file);
        StepFrames(3);
        EXPECT_EQ(log().Count(r.message), 1) << r.file << (log().Lines().empty() ? "" : ": " + log().Lines()[0]);
        EXPECT_FALSE(a->IsReady()) << r.file;
        EXPECT_EQ(a->GetCurrentStateName(), "") << r.file;
        EXPECT_EQ(Position(panel), Vec3(1, 2, 3)) << r.file;
        EXPECT_TRUE(panel->activeSelf()) << r.file;

        // Three calls, of which the log may mention only the first, hence the count of one below.
        a->SetBool("Shown", true);
        a->SetTrigger("Go");
        a->Play("Hidden");
        StepFrames(1);
        EXPECT_EQ(log().Count("no working controller"), 1) << r.file;
        EXPECT_EQ(Position(panel), Vec3(1, 2, 3)) << r.file;
        // The next row makes its own Menu, and the animator of this one should not run along with
        // it.
        world().Destroy(menu);
    }
}

// A controller file near the size limit reads in time that grows with its
// size, not its square: names of states and parameters, and curves, are
// looked up by index. (Linear: a second or two; the square: about forty.)
TEST(AnimatorControllerSize, ManyStatesParametersAndCurvesReadInLinearTime) {
    constexpr int N = 20000;
    std::string text = "{\"parameters\": [";
    // The conditional puts a comma before every entry but the first, as JSON allows none at the
    // end.
    for (int i = 0; i < N; ++i) text += (i ? ",{\"name\":\"p" : "{\"name\":\"p") + std::to_string(i) + "\",\"type\":\"bool\"}";
    text += "], \"states\": [{\"name\":\"s0\",\"clip\":{\"curves\":[";
    for (int i = 0; i < N; ++i)
        text += (i ? ",{\"path\":\"c" : "{\"path\":\"c") + std::to_string(i) +
                "\",\"property\":\"active\",\"keys\":[{\"time\":0,\"value\":true}]}";
    text += "]}}";
    for (int i = 1; i < N; ++i) text += ",{\"name\":\"s" + std::to_string(i) + "\"}";
    // The one transition refers to the last state and the last parameter, the worst case for a
    // search from the front.
    text += "], \"transitions\": [{\"from\":\"s0\",\"to\":\"s" + std::to_string(N - 1) +
            "\",\"conditions\":[{\"parameter\":\"p" + std::to_string(N - 1) + "\",\"value\":true}]}]}";
    std::vector<std::string> errors;
    const auto start = std::chrono::steady_clock::now();
    // Parse works on the text alone, so the 20000 child paths need no objects behind them.
    auto controller = AnimatorController::Parse(text, "big.json", errors);
    // The limit lies between the two estimates above, with room for a slow machine on one side and
    // well short of quadratic time on the other.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_NE(controller, nullptr) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(controller->states().size(), size_t(N));
    EXPECT_EQ(controller->tracks().size(), size_t(N));
    // The index is the position in the file, so s19999 is found at 19999; a name that does not
    // exist gives -1.
    EXPECT_EQ(controller->FindState("s" + std::to_string(N - 1)), N - 1);
    EXPECT_EQ(controller->FindParameter("p7"), 7);
    EXPECT_EQ(controller->FindState("nobody"), -1);
}

}  // namespace
}  // namespace droplet::test
