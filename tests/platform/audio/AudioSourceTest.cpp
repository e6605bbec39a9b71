/*
 * Plays AudioSource components in a stepped world and compares what they report, isPlaying() and
 * time(), with the voices held by a null output. The fixture joins the two sides by attaching an
 * audio system to the world, and registers one short silent clip that nearly all sources use.
 * Starting and stopping are often checked straight after the call, while volume, pitch, position
 * and listener gain are read after at least one frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TypeRegistry.h"
#include "support/engine/EngineWorld.h"

namespace droplet {
namespace {

// The timings in the tests are picked around this length: at pitch 1 a clip that does not loop
// still plays after 0.45 s and has ended after 0.55 s.
constexpr float CLIP_SECONDS = 0.5f;
const char* const CLIP = "test/half-second";

// The frame count is seconds times the rate, cut down to a whole number. Zero samples are enough,
// since the tests look at times and voices and not at the sound.
std::shared_ptr<AudioClip> Silence(float seconds) {
    auto frames = static_cast<size_t>(seconds * AudioClip::RATE_HALF);
    return AudioClip::FromInt16(std::vector<int16_t>(frames), 1, AudioClip::RATE_HALF);
}

// A world with a null audio output in its present-audio stage and a
// listener; the test keeps the output, so it can be read after the world or
// the audio system is gone.
class AudioSourceTest : public test::EngineWorld {
protected:
    AudioSourceTest() {
        AudioClips::Register(CLIP, Silence(CLIP_SECONDS));
        AttachAudio();
        listener = world().CreateGameObject("Listener")->AddComponent<AudioListener>();
    }

    // Each call makes a new output and lets go of the fixture's old one, so counts read afterwards
    // concern only voices started since. The constructor calls it once; a test calls it again
    // after removing the audio system.
    void AttachAudio() {
        output = std::make_shared<NullAudioBackend>();
        AudioSystem::Attach(world(), output);
    }

    // A source of CLIP that does not start by itself.
    AudioSource* MakeSource(bool loop = false, float pitch = 1.0f) {
        auto* s = world().CreateGameObject("Speaker")->AddComponent<AudioSource>();
        s->clip = CLIP;
        s->loop = loop;
        s->pitch = pitch;
        s->playOnAwake = false;
        return s;
    }

    std::shared_ptr<NullAudioBackend> output;
    // Owned by the world, so it is valid only as long as its object and scene are.
    AudioListener* listener = nullptr;
};

TEST_F(AudioSourceTest, PlayOnAPlayingSourceRestartsIt) {
    AudioSource* s = MakeSource();
    s->Play();
    StepSeconds(0.3f);
    ASSERT_TRUE(s->isPlaying());
    // Time moves in whole frames, so the check allows two of them either way.
    EXPECT_NEAR(s->time(), 0.3f, 2 * DT);

    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Read before any step: Play itself sets the time back to zero.
    EXPECT_EQ(s->time(), 0.0f);
    StepFrames(1);
    EXPECT_NEAR(s->time(), 0.0f, DT);
    EXPECT_EQ(output->playingCount(), 1) << "the old voice must end when the clip restarts";
    // Without the restart the clip would have ended 0.5 s after the first Play.
    StepSeconds(0.3f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.3f, 2 * DT);
}

TEST_F(AudioSourceTest, PlayingStateFollowsClipLengthPitchAndLoop) {
    struct Case {
        bool loop;
        float pitch;
        float seconds;  // after Play
        bool playing;
        float time;  // expected clip time when playing
    };
    // The expected time is seconds times pitch, wrapped at 0.5 when looping. At pitch 0.5, 1.5 s
    // gives 0.75, which wraps to 0.25; at pitch 1, 5.1 s is ten full rounds and 0.1 over. Without
    // a loop, pitch 2 ends the clip after 0.25 s, so it is at 0.4 after 0.2 s and has ended, with
    // time 0, after 0.3 s.
    const Case cases[] = {
        {false, 1.0f, 0.45f, true, 0.45f},  {false, 1.0f, 0.55f, false, 0.0f}, {true, 1.0f, 1.2f, true, 0.2f},
        {true, 1.0f, 5.1f, true, 0.1f},     {false, 2.0f, 0.2f, true, 0.4f},   {false, 2.0f, 0.3f, false, 0.0f},
        {false, 0.5f, 0.9f, true, 0.45f},   {true, 0.5f, 1.5f, true, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("loop " + std::to_string(c.loop) + " pitch " + std::to_string(c.pitch) + " after " +
                     std::to_string(c.seconds) + " s");
        AudioSource* s = MakeSource(c.loop, c.pitch);
        s->Play();
        StepSeconds(c.seconds);
        EXPECT_EQ(s->isPlaying(), c.playing);
        // One frame moves the clip by DT times pitch, so the tolerance grows with the pitch.
        EXPECT_NEAR(s->time(), c.time, 2 * DT * c.pitch);
        EXPECT_EQ(output->playingCount(), c.playing ? 1 : 0);
        // Removes this case's voice, so that the next case counts from zero.
        world().DestroyImmediate(&s->gameObject());
    }
}

TEST_F(AudioSourceTest, StopEndsTheClipAndItsOneShots) {
    AudioSource* s = MakeSource(true);
    s->Play();
    s->PlayOneShot(CLIP);
    StepFrames(3);
    ASSERT_EQ(output->playingCount(), 2);

    s->Stop();
    // These checks come before any step: Stop ends the looping clip and the one-shot within the
    // call. The frames after it show that the loop does not come back.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(output->playingCount(), 0);
    StepFrames(3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(output->playingCount(), 0);
}

TEST_F(AudioSourceTest, DisablingTheSourceOrItsObjectStopsIt) {
    // A way to switch a source off and the matching way to switch it on again. The lambdas capture
    // nothing, so they convert to plain function pointers.
    struct Way {
        const char* name;
        void (*off)(AudioSource&);
        void (*on)(AudioSource&);
    };
    const Way ways[] = {
        {"component", [](AudioSource& s) { s.SetEnabled(false); }, [](AudioSource& s) { s.SetEnabled(true); }},
        {"object", [](AudioSource& s) { s.gameObject().SetActive(false); },
         [](AudioSource& s) { s.gameObject().SetActive(true); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        AudioSource* s = MakeSource(true);
        s->Play();
        s->PlayOneShot(CLIP);
        StepFrames(5);
        ASSERT_EQ(output->playingCount(), 2);

        w.off(*s);
        // No step has run yet, so both voices must have ended during the switch itself.
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(output->playingCount(), 0);
        StepFrames(2);
        EXPECT_EQ(output->playingCount(), 0);

        // Without playOnAwake, enabling again does not restart it.
        w.on(*s);
        StepFrames(2);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(output->playingCount(), 0);
        world().DestroyImmediate(&s->gameObject());
    }
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsEachTimeTheSourceIsEnabled) {
    GameObject* o = world().CreateGameObject("Speaker");
    // While the object is inactive the source is never enabled, so playOnAwake has no effect until
    // SetActive(true) below.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = CLIP;
    s->loop = true;
    s->playOnAwake = true;
    StepFrames(2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(output->playingCount(), 0);

    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    StepSeconds(0.3f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.3f, 2 * DT);

    // The clip was about 0.3 s in. Enabling the source again starts it from zero and does not
    // resume it.
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    StepFrames(1);
    EXPECT_NEAR(s->time(), 0.0f, DT);
    EXPECT_EQ(output->playingCount(), 1);
}

TEST_F(AudioSourceTest, OneShotsOverlapAtTheirOwnVolumeAndEndByThemselves) {
    AudioSource* s = MakeSource();
    s->volume = 0.8f;
    // A shot's volume is the source's volume times its own: 0.8 * 0.5 = 0.4 here. The later shot
    // gives none and plays at the full 0.8.
    s->PlayOneShot(CLIP, 0.5f);
    // This head start is what lets the first shot end while the second still plays.
    StepFrames(6);
    s->PlayOneShot(CLIP);
    StepFrames(1);
    EXPECT_EQ(output->playingCount(), 2);
    EXPECT_FALSE(s->isPlaying()) << "one-shots are not the source's clip";
    std::vector<VoiceParams> voices = output->PlayingParams();
    ASSERT_EQ(voices.size(), 2u);
    // Voices are expected in the order they were started, so index 0 is the quieter first shot.
    EXPECT_FLOAT_EQ(voices[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(voices[1].volume, 0.8f);
    EXPECT_FALSE(voices[0].loop);

    // With frames of 1/60 s, the first shot is now about 0.57 s old and over, while the second is
    // about 0.47 s old and still playing. Another 0.1 s ends that one too.
    StepSeconds(CLIP_SECONDS - 0.05f);
    EXPECT_EQ(output->playingCount(), 1) << "the first shot ends first";
    StepSeconds(0.1f);
    EXPECT_EQ(output->playingCount(), 0);
}

TEST_F(AudioSourceTest, TheListenerSwitchesTheOutputOnAndOff) {
    AudioSource* s = MakeSource(true);
    s->Play();
    StepFrames(1);
    EXPECT_EQ(output->listenerGain(), 1.0f);

    listener->SetEnabled(false);
    StepFrames(1);
    EXPECT_EQ(output->listenerGain(), 0.0f);
    EXPECT_TRUE(s->isPlaying()) << "sources play on, unheard";

    listener->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(output->listenerGain(), 1.0f);

    // Destroying the listener has the same effect as disabling it: with none left the gain drops
    // to 0.
    world().Destroy(&listener->gameObject());
    StepFrames(2);
    EXPECT_EQ(output->listenerGain(), 0.0f);
}

TEST_F(AudioSourceTest, FieldChangesReachThePlayingVoice) {
    AudioSource* s = MakeSource(true);
    s->Play();
    StepFrames(1);
    s->volume = 0.25f;
    s->pitch = 1.5f;
    s->loop = false;
    // The fields are plain values, so the voice takes them over when the frame runs, without
    // another Play.
    StepFrames(1);
    std::vector<VoiceParams> voices = output->PlayingParams();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(voices[0].pitch, 1.5f);
    EXPECT_FALSE(voices[0].loop);

    // Out-of-range values are clamped.
    s->volume = 3.0f;
    s->pitch = -1.0f;
    StepFrames(1);
    voices = output->PlayingParams();
    ASSERT_EQ(voices.size(), 1u);
    // Volume 3 comes out as exactly 1. For the pitch the test asks only for a value above zero and
    // does not fix the lower limit.
    EXPECT_FLOAT_EQ(voices[0].volume, 1.0f);
    EXPECT_GT(voices[0].pitch, 0.0f);
}

TEST_F(AudioSourceTest, PlacedSourcesAreHeardRelativeToTheListener) {
    struct Case {
        const char* name;
        Vec3 listenerAt;
        float listenerYaw;  // degrees about y
        Vec3 sourceAt;
        float blend;
        Vec3 heard;  // in the listener's frame: x right, y up, z ahead
    };
    // The position heard is the source's place seen from the listener, scaled by the blend. Moved:
    // (1, 2, 7) - (1, 2, 3) = (0, 0, 4). Turned right by 90 degrees, the listener faces +x, so a
    // source at x = 5 is 5 ahead. Half placed: 0.5 * -6 = -3. With blend 0 the sound sits at the
    // listener wherever the source is.
    const Case cases[] = {
        {"plain source", {0, 0, 0}, 0.0f, {5, 0, 0}, 0.0f, {0, 0, 0}},
        {"to the right", {0, 0, 0}, 0.0f, {5, 0, 0}, 1.0f, {5, 0, 0}},
        {"listener moved", {1, 2, 3}, 0.0f, {1, 2, 7}, 1.0f, {0, 0, 4}},
        {"listener turned right", {0, 0, 0}, 90.0f, {5, 0, 0}, 1.0f, {0, 0, 5}},
        {"half placed", {0, 0, 0}, 0.0f, {0, 0, -6}, 0.5f, {0, 0, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one listener, so position and turn are both set each time and nothing
        // carries over from the case before.
        listener->transform().SetPosition(c.listenerAt);
        listener->transform().SetEulerAngles({0, c.listenerYaw, 0});
        AudioSource* s = MakeSource(true);
        s->transform().SetPosition(c.sourceAt);
        s->spatialBlend = c.blend;
        s->Play();
        StepFrames(1);
        std::vector<VoiceParams> voices = output->PlayingParams();
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_NEAR(glm::length(voices[0].position - c.heard), 0.0f, 1e-4f)
            << voices[0].position.x << ", " << voices[0].position.y << ", " << voices[0].position.z;
        world().DestroyImmediate(&s->gameObject());
    }
}

TEST_F(AudioSourceTest, AnUnknownClipIsLoggedAndNotPlayed) {
    AudioSource* s = MakeSource();
    // A missing clip is no hard failure: both calls return, no voice starts, and the log names
    // each clip that was not found.
    s->clip = "test/no-such-clip";
    s->Play();
    s->PlayOneShot("test/no-such-one-shot");
    StepFrames(2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(output->playingCount(), 0);
    EXPECT_TRUE(log().Contains("no audio clip named 'test/no-such-clip'"));
    EXPECT_TRUE(log().Contains("no audio clip named 'test/no-such-one-shot'"));
}

TEST_F(AudioSourceTest, PlayOnADisabledSourceIsIgnored) {
    AudioSource* s = MakeSource();
    s->SetEnabled(false);
    s->Play();
    StepFrames(2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(output->playingCount(), 0);
    EXPECT_TRUE(log().Contains("disabled: Play ignored"));
}

TEST_F(AudioSourceTest, SoundsEndWithTheirObjectAndWithTheWorld) {
    AudioSource* a = MakeSource(true);
    a->Play();
    AudioSource* b = MakeSource(true);
    b->Play();
    b->PlayOneShot(CLIP);
    StepFrames(2);
    // Two looping clips and one one-shot. Destroying the first object takes away one voice,
    // leaving the other source's two.
    ASSERT_EQ(output->playingCount(), 3);

    world().Destroy(&a->gameObject());
    StepFrames(1);
    EXPECT_EQ(output->playingCount(), 2);

    // A world tears down without OnDisable; its sounds must end all the same.
    listener = nullptr;
    // This frees the sources too, so a and b must not be used below. The output can still be read
    // because the fixture shares its ownership.
    ResetWorld();
    EXPECT_EQ(output->playingCount(), 0);
}

TEST_F(AudioSourceTest, SourcesOutliveTheirAudioSystem) {
    AudioSource* s = MakeSource(true);
    s->Play();
    StepFrames(2);
    // The audio system lives in this stage, so clearing the stage removes it while the source
    // stays. The source must then report that it is not playing, without relying on the system
    // that is gone.
    world().stages.Clear(FrameStage::PresentAudio);
    EXPECT_FALSE(s->isPlaying());

    AttachAudio();
    // The new system does not take over the earlier playback; the source has to be played again.
    // The count of 1 below is read from the new output.
    s->Play();
    StepFrames(2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(output->playingCount(), 1);
}

TEST_F(AudioSourceTest, ASceneFileSourceStartsWhenTheSceneWakes) {
    // The clip name must match CLIP, which the fixture has registered.
    const std::string text = R"({"objects": [{"name": "Music", "components": [
        {"type": "AudioSource", "clip": "test/half-second", "volume": 0.4, "loop": true, "playOnAwake": true}]}]})";
    Scene& scene = world().CreateScene("audio.json", -1);
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneLoader::LoadText(world(), scene, DROPLET_TEST_FIXTURES, "audio.json", text, errors))
        << (errors.empty() ? "" : errors[0]);
    // After this the fixture's listener pointer is no longer valid, as its scene has been
    // replaced.
    world().ActivateScene(scene);
    // The activated scene replaced the listener's; add one to hear it.
    world().CreateGameObject("Ears")->AddComponent<AudioListener>();
    // Twice the length of the clip, so the source can still be playing only if loop was read from
    // the text.
    StepSeconds(1.0f);

    GameObject* music = world().Find("Music");
    ASSERT_NE(music, nullptr);
    auto* s = music->GetComponent<AudioSource>();
    EXPECT_TRUE(s->isPlaying());
    std::vector<VoiceParams> voices = output->PlayingParams();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.4f);
    EXPECT_TRUE(voices[0].loop);
    EXPECT_EQ(output->listenerGain(), 1.0f);

    // Operations by name, as bindings call them.
    EXPECT_TRUE(CallOperation(*s, "PlayOneShot", CLIP));
    StepFrames(1);
    EXPECT_EQ(output->playingCount(), 2);
    EXPECT_TRUE(CallOperation(*s, "Stop"));
    EXPECT_EQ(output->playingCount(), 0);
    EXPECT_TRUE(CallOperation(*s, "Play"));
    StepFrames(1);
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
}  // namespace droplet
