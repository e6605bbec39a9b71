/*
 * Drives AudioManager in a small headless world and checks the sources it makes, the lookups by
 * name, the music and listener switches, the single-instance rule and the random effects. The
 * fixture registers the clips and the listener first, since MakeManager names a clip and the
 * manager picks up the listener. Each test then builds a manager, calls it, and usually steps some
 * frames before it reads the playing state. The clip table is shared by the whole process and the
 * world owns the objects, so both are reset after each test.
 */
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "services/AudioManager.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

// A world (with the fixture's null audio output) and a main camera
// carrying the listener. Clips: "click" (0.5 s) and "hum" (2 s).
class AudioManagerTest : public HeadlessWorld {
protected:
    void SetUp() override {
        // A clip's length is samples over rate: 22050 / 44100 is 0.5 s and 88200 / 44100 is 2 s.
        // The waits in the tests are chosen around these two lengths.
        AudioClips::Register("click", AudioClip::FromFloat(std::vector<float>(22050, 0.2f), 1, 44100));
        AudioClips::Register("hum", AudioClip::FromFloat(std::vector<float>(88200, 0.2f), 1, 44100));
        GameObject* cam = world().CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        listener = cam->AddComponent<AudioListener>();
    }

    void TearDown() override {
        // The world goes first, so no source is left that names a clip when the clip table is
        // emptied.
        ResetWorld();
        AudioClips::Clear();
    }

    static SoundClips Entry(const std::string& name, const std::string& clip) {
        SoundClips e;
        e.clipName = name;
        e.clip = clip;
        return e;
    }

    // A manager whose designer fields are set before it wakes.
    AudioManager* MakeManager(std::vector<SoundClips> table, const std::string& objectName = "Audio") {
        GameObject* o = world().CreateGameObject(objectName);
        // The object stays inactive while it is put together, so the manager wakes only at the
        // last SetActive, with its table and both sources in place.
        o->SetActive(false);
        // Music and effects are added before the manager, so they are the object's first two
        // sources and those made for the entries follow from index 2.
        AudioSource* music = o->AddComponent<AudioSource>();
        music->clip = "hum";
        music->loop = true;
        AudioSource* effects = o->AddComponent<AudioSource>();
        // Keeps the effects source silent until a test uses it, so that EffectSourceIsPlaying
        // tells about the test's own calls.
        effects->playOnAwake = false;
        AudioManager* m = o->AddComponent<AudioManager>();
        m->soundClips = std::move(table);
        m->musicSource = music;
        m->effectsSource = effects;
        o->SetActive(true);
        return m;
    }

    // Owned by the world: valid from SetUp until TearDown resets that world.
    AudioListener* listener = nullptr;
};

TEST_F(AudioManagerTest, MakesOneSourcePerEntryWithTheEntrysSettings) {
    SoundClips loud = Entry("win", "hum");
    // Lies outside 0 to 1 on purpose, as does the -0.2 below: the sources must end up with 1.0 and
    // 0.0, while 0.5 passes unchanged.
    loud.Volume = 1.7f;
    loud.loopClip = true;
    SoundClips quiet = Entry("water", "click");
    quiet.Volume = -0.2f;
    quiet.PlayOnAwake = true;
    SoundClips half = Entry("jump", "click");
    half.Volume = 0.5f;
    AudioManager* m = MakeManager({loud, quiet, half});

    struct Expect {
        const char* clip;
        float volume;
        bool loop, playOnAwake;
    };
    const Expect expected[] = {{"hum", 1.0f, true, false}, {"click", 0.0f, false, true}, {"click", 0.5f, false, false}};
    std::vector<AudioSource*> sources;
    m->gameObject().GetComponents(sources);
    ASSERT_EQ(sources.size(), 5u) << "music, effects and one per entry";
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(m->soundClips[i].clipName);
        AudioSource* s = m->soundClips[i].audioSource.Get();
        ASSERT_NE(s, nullptr);
        // Sources come back in the order they were added, so entry 0 is sources[2], just after
        // music and effects.
        EXPECT_EQ(s, sources[2 + i]);
        EXPECT_EQ(s->clip, expected[i].clip);
        EXPECT_FLOAT_EQ(s->volume, expected[i].volume);
        EXPECT_EQ(s->loop, expected[i].loop);
        EXPECT_EQ(s->playOnAwake, expected[i].playOnAwake);
        // Holds for the play-on-awake entry too, because no frame has been stepped yet.
        EXPECT_FALSE(s->isPlaying()) << "nothing starts during set-up";
    }
    EXPECT_EQ(m->audioListener.Get(), listener);
    EXPECT_EQ(AudioManager::instance.Get(), m);
}

TEST_F(AudioManagerTest, PlayStartsOnlyTheNamedSource) {
    AudioManager* m = MakeManager({Entry("button", "click"), Entry("water", "click"), Entry("win", "hum")});
    m->Play("water");
    StepFrames(2);
    EXPECT_TRUE(m->soundClips[1].audioSource->isPlaying());
    EXPECT_FALSE(m->soundClips[0].audioSource->isPlaying());
    EXPECT_FALSE(m->soundClips[2].audioSource->isPlaying());
    // Longer than the 0.5 s of "click", so the source must have stopped by itself.
    StepSeconds(0.6f);
    EXPECT_FALSE(m->soundClips[1].audioSource->isPlaying()) << "a half-second clip has ended";
    EXPECT_FALSE(log().Contains("not Found"));
}

TEST_F(AudioManagerTest, PlayingAgainRestartsTheSameSource) {
    // The 2 s clip is still sounding after half a second; "click" would have ended by then and a
    // restart could not be told from a first play.
    AudioManager* m = MakeManager({Entry("button", "hum")});
    AudioSource* s = m->soundClips[0].audioSource.Get();
    m->Play("button");
    StepSeconds(0.5f);
    // Shows that the position has moved on; without this the check for a position under 0.1 would
    // prove nothing.
    ASSERT_GT(s->time(), 0.4f);
    m->Play("button");
    StepFrames(1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->time(), 0.1f) << "the second play starts from the beginning";
}

TEST_F(AudioManagerTest, UnknownNamesAreLoggedAndIgnored) {
    AudioManager* m = MakeManager({Entry("button", "click")});
    struct Case {
        const char* name;
        bool stop;
    };
    // "Button" and "BUTTON" differ from the entry only in case, so they show that names match
    // exactly. The empty name is logged as well, with two spaces in a row.
    for (Case c : {Case{"Button", false}, Case{"nope", false}, Case{"", false}, Case{"BUTTON", true}}) {
        SCOPED_TRACE(c.name);
        // Cleared in each round so that the count of one line belongs to this call alone.
        log().Clear();
        if (c.stop)
            m->StopSound(c.name);
        else
            m->Play(c.name);
        ASSERT_EQ(log().Lines().size(), 1u);
        EXPECT_EQ(log().Lines()[0], std::string("Sound ") + c.name + " not Found");
        EXPECT_FALSE(m->soundClips[0].audioSource->isPlaying());
    }
}

TEST_F(AudioManagerTest, EmptyTableFindsNothing) {
    AudioManager* m = MakeManager({});
    m->Play("jump");
    m->StopSound("fire");
    EXPECT_EQ(log().Count("Sound jump not Found"), 1);
    EXPECT_EQ(log().Count("Sound fire not Found"), 1);
}

TEST_F(AudioManagerTest, FirstOfTwoEntriesWithTheSameNameWins) {
    AudioManager* m = MakeManager({Entry("fire", "hum"), Entry("fire", "hum")});
    AudioSource* first = m->soundClips[0].audioSource.Get();
    AudioSource* second = m->soundClips[1].audioSource.Get();
    // Started directly and not through the manager, so that it is already sounding when StopSound
    // looks for "fire".
    second->Play();
    m->Play("fire");
    StepFrames(1);
    EXPECT_TRUE(first->isPlaying());
    m->StopSound("fire");
    StepFrames(1);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying()) << "StopSound stops only the first entry";
}

TEST_F(AudioManagerTest, MusicSwitchesWithTheSourcesEnableFlag) {
    AudioManager* m = MakeManager({});
    AudioSource* music = m->musicSource.Get();
    // The music starts without a call to the manager, but its playing state is read only after a
    // frame has run.
    StepFrames(1);
    ASSERT_TRUE(music->isPlaying());
    m->StopMainMusic();
    StepFrames(1);
    EXPECT_FALSE(music->enabled());
    EXPECT_FALSE(music->isPlaying());
    m->PlayMainMusic();
    StepFrames(1);
    EXPECT_TRUE(music->isPlaying()) << "switching the music on plays it again";
    m->SetMainMusicVolume(0.0f);
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
}

TEST_F(AudioManagerTest, ListenerSwitches) {
    AudioManager* m = MakeManager({});
    m->StopAudioListner();
    EXPECT_FALSE(listener->enabled());
    m->StartAudioListner();
    EXPECT_TRUE(listener->enabled());
}

TEST_F(AudioManagerTest, SecondManagerDestroysItsOwnObject) {
    AudioManager* first = MakeManager({Entry("button", "click")}, "First");
    AudioManager* second = MakeManager({Entry("button", "click")}, "Second");
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle.
    Ref<GameObject> secondObject = &second->gameObject();
    EXPECT_EQ(AudioManager::instance.Get(), first);
    // The duplicate's object goes during this frame; the instance check before it shows that the
    // first manager was not replaced even for a moment.
    StepFrames(1);
    EXPECT_FALSE(secondObject) << "the duplicate's object is gone";
    EXPECT_EQ(AudioManager::instance.Get(), first);

    // A manager whose object is gone counts as absent for the next one.
    world().Destroy(&first->gameObject());
    // Lets the destruction take effect before the next manager wakes and looks for an existing
    // instance.
    StepFrames(1);
    AudioManager* next = MakeManager({}, "Next");
    EXPECT_EQ(AudioManager::instance.Get(), next);
}

TEST_F(AudioManagerTest, SilencedManagerObjectPlaysNothingQuietly) {
    AudioManager* m = MakeManager({Entry("water", "click")});
    m->gameObject().SetActive(false);
    // Drops what set-up may have logged, so an empty log means that Play found the name and said
    // nothing. The unknown name further down is still reported, inactive or not.
    log().Clear();
    m->Play("water");
    EXPECT_FALSE(m->soundClips[0].audioSource->isPlaying());
    EXPECT_TRUE(log().Lines().empty());
    m->Play("nope");
    EXPECT_TRUE(log().Contains("Sound nope not Found"));
}

TEST_F(AudioManagerTest, RandomEffectPlaysOneOfTheClipsAtAPitchInRange) {
    AudioManager* m = MakeManager({});
    AudioSource* effects = m->effectsSource.Get();
    // Equal ends leave one possible pitch, so it can be compared with a fixed number.
    m->lowPitchRange = m->highPitchRange = 1.2f;
    for (int i = 0; i < 20; ++i) {
        m->RandomizeSFX({"click", "hum"});
        EXPECT_FLOAT_EQ(effects->pitch, 1.2f);
        EXPECT_TRUE(effects->clip == "click" || effects->clip == "hum");
    }
    m->lowPitchRange = 0.9f;
    m->highPitchRange = 1.1f;
    bool sawClick = false, sawHum = false;
    // If both clips are equally likely, the chance that 200 draws miss one of them is about 2 to
    // the power -199.
    for (int i = 0; i < 200; ++i) {
        m->RandomizeSFX({"click", "hum"});
        EXPECT_GE(effects->pitch, 0.9f);
        EXPECT_LE(effects->pitch, 1.1f);
        sawClick |= effects->clip == "click";
        sawHum |= effects->clip == "hum";
    }
    EXPECT_TRUE(sawClick && sawHum) << "both ends of the index range are drawn";
    StepFrames(1);
    EXPECT_TRUE(m->EffectSourceIsPlaying());
}

TEST_F(AudioManagerTest, PlaySingleOverlapsWithoutTouchingTheEffectsClip) {
    AudioManager* m = MakeManager({});
    AudioSource* effects = m->effectsSource.Get();
    // Differs from the clip played next, so a PlaySingle that replaced the source's clip would
    // show.
    effects->clip = "hum";
    m->PlaySingle("click");
    // One frame is far shorter than the 0.5 s clip, so the source does not report idle merely
    // because the shot is over.
    StepFrames(1);
    EXPECT_EQ(effects->clip, "hum");
    EXPECT_FALSE(m->EffectSourceIsPlaying()) << "one-shots do not count as playing";
}

}  // namespace
}  // namespace droplet::test
