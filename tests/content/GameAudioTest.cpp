/*
 * Measures the game's synthesised sounds and music as sample data, so that a change to the
 * synthesis that clips, clicks or makes two sounds alike fails a test. RegisterGameAudio fills the
 * AudioClips registry, and the tests fetch clips from it by name. Channel turns a clip into floats
 * for the level helpers, while Describe reduces it to features that Distance compares. The last
 * two tests set the registry against fresh results from SoundSynth and MusicSynth.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "content/GameAudio.h"
#include "content/MusicSynth.h"
#include "content/SoundSynth.h"
#include "platform/audio/AudioClips.h"

namespace droplet {
namespace {

// The floor keeps log10 from seeing zero: silence reads as -240 dB instead of minus infinity, and
// 0.5 as about -6 dB.
double Db(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-12)); }

// One channel of a clip as floats.
std::vector<float> Channel(const AudioClip& clip, int channel = 0) {
    std::vector<float> out(clip.frames());
    for (size_t i = 0; i < out.size(); ++i) out[i] = clip.Sample(i, channel);
    return out;
}

double Peak(const std::vector<float>& x) {
    double p = 0.0;
    for (float s : x) p = std::max(p, std::fabs(static_cast<double>(s)));
    return p;
}

// The range includes from and excludes to, which is cut to the length, so the defaults cover the
// whole clip. An empty range gives 0 instead of dividing by zero.
double Rms(const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

double Mean(const std::vector<float>& x) {
    double sum = 0.0;
    for (float s : x) sum += s;
    return sum / static_cast<double>(x.size());
}

// In-place radix-2 transform; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the entries in bit-reversed order, with j counting from the top bit down: of 8 entries,
    // 1 swaps with 4 and 3 with 6. The i < j test swaps each pair once; a second swap would undo
    // the first.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> w(std::cos(-2 * M_PI / len), std::sin(-2 * M_PI / len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1.0);
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                // Both inputs are copied first, as the next two lines overwrite their places.
                auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// What a sound is like, for telling sounds apart: how its energy spreads
// over 16 log-spaced bands (60 Hz .. 16 kHz), how its loudness moves over 8
// slices of its length, and the length itself.
struct Features {
    std::array<double, 16> bands{};
    std::array<double, 8> shape{};
    double seconds = 0.0;
};

// Listens to channel 0 alone, so a stereo loop is judged by its first channel. The clip needs at
// least 512 samples to yield a frame, and it must not be silent, since total and loudest are
// divisors.
Features Describe(const AudioClip& clip) {
    std::vector<float> x = Channel(clip);
    Features f;
    f.seconds = clip.length();
    constexpr size_t N = 1024;
    std::vector<double> power(N / 2, 0.0);
    // Frames overlap by half. The last may run up to 512 samples past the end, filled with zeros,
    // so the tail is counted too.
    for (size_t start = 0; start + N <= x.size() + N / 2; start += N / 2) {
        std::vector<std::complex<double>> frame(N);
        for (size_t i = 0; i < N; ++i) {
            // The Hann window fades each frame to zero at its edges, where a hard cut would smear
            // energy across the bands.
            double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (N - 1));
            frame[i] = start + i < x.size() ? w * x[start + i] : 0.0;
        }
        Fft(frame);
        for (size_t k = 0; k < N / 2; ++k) power[k] += std::norm(frame[k]);
    }
    double total = 0.0;
    // Bin 0 is the constant offset, which has no place on a log scale.
    for (size_t k = 1; k < N / 2; ++k) {
        double hz = static_cast<double>(k) * clip.sampleRate() / N;
        // Maps 60 Hz to 0 and 16 kHz to 16 in equal ratios, so 1000 Hz gives 8.06 and lands in
        // band 8. The clamp puts frequencies outside the range in the end bands.
        double band = std::log(hz / 60.0) / std::log(16000.0 / 60.0) * 16.0;
        int b = std::clamp(static_cast<int>(band), 0, 15);
        f.bands[b] += power[k];
        total += power[k];
    }
    for (double& b : f.bands) b /= total;
    double loudest = 0.0;
    for (size_t s = 0; s < 8; ++s) {
        // Multiplying before dividing leaves no gap between slices: of 1001 samples the first
        // slice ends at 125 and the last runs from 875 to 1001.
        f.shape[s] = Rms(x, x.size() * s / 8, x.size() * (s + 1) / 8);
        loudest = std::max(loudest, f.shape[s]);
    }
    for (double& s : f.shape) s /= loudest;
    return f;
}

// 0 for the same sound; the spectral part alone reaches 2 for sounds with
// no band in common.
double Distance(const Features& a, const Features& b) {
    double d = 0.0;
    for (size_t i = 0; i < a.bands.size(); ++i) d += std::fabs(a.bands[i] - b.bands[i]);
    double shape = 0.0;
    for (size_t i = 0; i < a.shape.size(); ++i) shape += std::fabs(a.shape[i] - b.shape[i]);
    // The shape part adds at most 0.5. The length part is the log of the ratio, so twice as long
    // adds 0.69 whichever sound comes first.
    return d + 0.5 * shape / 8.0 + std::fabs(std::log(a.seconds / b.seconds));
}

class GameAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterGameAudio(); }
    static std::vector<std::string> SoundNames() {
        std::vector<std::string> names;
        for (const SoundRecipe& sound : SoundSynth::Recipes()) names.push_back(sound.name);
        return names;
    }
};

TEST_F(GameAudioTest, EveryNamedSoundAndTheMusicAreRegistered) {
    std::vector<std::string> expected = {"button", "load",   "water",  "brick", "win",  "progress", "time",        "jump",
                                         "impact", "slide", "fire", "lose",  MUSIC_CLIP, "music_canyon", "music_frost"};
    // The list is checked both ways: a missing clip fails here, and a recipe that is not on the
    // list fails in the loop below.
    for (const std::string& name : expected) EXPECT_NE(AudioClips::Find(name), nullptr) << name;
    for (const std::string& name : SoundNames())
        EXPECT_NE(std::find(expected.begin(), expected.end(), name), expected.end()) << name;
}

TEST_F(GameAudioTest, SoundsAreCleanAudibleAndBelowFullScale) {
    for (const std::string& name : SoundNames()) {
        SCOPED_TRACE(name);
        auto clip = AudioClips::Find(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sampleRate(), AudioClip::RATE_FULL);
        EXPECT_GT(clip->length(), 0.04f);
        EXPECT_LT(clip->length(), 1.5f);

        std::vector<float> x = Channel(*clip);
        EXPECT_LT(Db(Peak(x)), -2.9) << "peaks at most -3 dBFS";
        EXPECT_GT(Db(Peak(x)), -12.0);
        EXPECT_GT(Db(Rms(x)), -30.0) << "audible";
        EXPECT_LT(std::fabs(Mean(x)), 0.002) << "no DC offset";

        // Starts and ends at silence: no click.
        EXPECT_LT(std::fabs(x.front()), 1e-3);
        EXPECT_LT(std::fabs(x.back()), 1e-3);
        size_t ms = AudioClip::RATE_FULL / 1000;
        // The braces build a new vector from two iterators, a copy of the first ms / 4 samples.
        EXPECT_LT(Peak({x.begin(), x.begin() + ms / 4}), 0.05) << "the first quarter millisecond rises gently";
        EXPECT_LT(Peak({x.end() - ms / 4, x.end()}), 0.01) << "the last quarter millisecond is near silence";
    }
}

TEST_F(GameAudioTest, SoundsDifferFromEachOther) {
    const std::vector<std::string> names = SoundNames();
    std::vector<Features> features;
    for (const std::string& name : names) features.push_back(Describe(*AudioClips::Find(name)));
    // Each pair is compared once. A length ratio of about 1.35 reaches 0.3 by itself, so sounds of
    // like length must differ in spectrum or shape.
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = a + 1; b < names.size(); ++b)
            EXPECT_GT(Distance(features[a], features[b]), 0.3) << names[a] << " and " << names[b] << " sound alike";
}

TEST_F(GameAudioTest, EachMusicLoopIsAStereoLoopOfWholeBarsBelowFullScale) {
    for (const MusicSynth::Loop& loop : MusicSynth::Loops()) {
        SCOPED_TRACE(loop.clip);
        auto music = AudioClips::Find(loop.clip);
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->channels(), 2);
        EXPECT_EQ(music->frames(),
                  static_cast<size_t>(std::lround(MusicSynth::LoopSeconds() * static_cast<double>(music->sampleRate()))));
        // 16 bars of 4 beats at 180 beats a minute last 21.3 s, and a slower tempo takes longer.
        EXPECT_GE(MusicSynth::LoopSeconds(), 16 * 4 * 60.0f / 180.0f) << "at least 16 bars";
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            std::vector<float> x = Channel(*music, c);
            EXPECT_LT(Db(Peak(x)), -2.9);
            EXPECT_GT(Db(Rms(x)), -25.0);
            EXPECT_LT(std::fabs(Mean(x)), 0.002);
            // Never silent for long: every half second has sound in it.
            size_t half = static_cast<size_t>(music->sampleRate()) / 2;
            for (size_t from = 0; from + half <= x.size(); from += half)
                ASSERT_GT(Db(Rms(x, from, from + half)), -40.0) << "quiet at " << from / half * 0.5 << " s";
        }
    }
}

TEST_F(GameAudioTest, EachMusicLoopLoopsWithoutAJumpAtTheSeam) {
    for (const MusicSynth::Loop& loop : MusicSynth::Loops()) {
        SCOPED_TRACE(loop.clip);
        auto music = AudioClips::Find(loop.clip);
        ASSERT_NE(music, nullptr);
        for (int c = 0; c < 2; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            std::vector<float> x = Channel(*music, c);
            std::vector<float> steps;
            for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::fabs(x[i] - x[i - 1]));
            std::sort(steps.begin(), steps.end());
            // The limit comes from the loop's own steps, so it adapts to soft and bright music
            // alike.
            float typical = steps[steps.size() * 99 / 100];
            float seam = std::fabs(x.front() - x.back());
            EXPECT_LE(seam, typical) << "the step from the last sample to the first is larger than 99% of all steps";
            // The loudness carries across the seam as well: no fade out and in.
            size_t tenth = static_cast<size_t>(music->sampleRate()) / 10;
            double end = Rms(x, x.size() - tenth), start = Rms(x, 0, tenth);
            EXPECT_GT(Db(end), Db(Rms(x)) - 12.0);
            EXPECT_GT(Db(start), Db(Rms(x)) - 12.0);
        }
    }
}

// Each section has a tune of its own: the loops share no long stretch of
// samples, and their spectra differ.
TEST_F(GameAudioTest, TheSectionsLoopsDifferFromEachOther) {
    const auto& loops = MusicSynth::Loops();
    ASSERT_GE(loops.size(), 3u);
    EXPECT_STREQ(loops[0].clip, MUSIC_CLIP);
    std::vector<Features> features;
    for (const MusicSynth::Loop& loop : loops) features.push_back(Describe(*AudioClips::Find(loop.clip)));
    for (size_t a = 0; a < loops.size(); ++a)
        for (size_t b = a + 1; b < loops.size(); ++b) {
            EXPECT_NE(AudioClips::Find(loops[a].clip)->int16Data(), AudioClips::Find(loops[b].clip)->int16Data());
            // The limit is lower than for the sounds: the loops last equally long, so the length
            // part adds nothing and the difference must come from spectrum and shape.
            EXPECT_GT(Distance(features[a], features[b]), 0.05) << loops[a].clip << " and " << loops[b].clip;
        }
}

TEST_F(GameAudioTest, SynthesisIsDeterministic) {
    for (const std::string& name : SoundNames()) {
        auto a = SoundSynth::Make(name), b = SoundSynth::Make(name);
        EXPECT_EQ(a->int16Data(), b->int16Data()) << name;
    }
    EXPECT_EQ(MusicSynth::Theme()->int16Data(), AudioClips::Find(MUSIC_CLIP)->int16Data());
    for (const MusicSynth::Loop& loop : MusicSynth::Loops())
        EXPECT_EQ(loop.make()->int16Data(), AudioClips::Find(loop.clip)->int16Data()) << loop.clip;
    EXPECT_EQ(SoundSynth::Make("no such sound"), nullptr);
}

// A run without a sound output makes no samples: registering gives each
// clip its length alone, and that length is the one the samples get.
TEST(GameAudioRegistrationTest, RegisteringMakesNoSamplesAndPromisesTheLengthsTheyGet) {
    // Earlier tests in the same run may have drawn samples from the registered clips, so they are
    // registered afresh before ready is checked.
    RegisterGameAudio();
    std::vector<std::string> names = {MUSIC_CLIP};
    for (const SoundRecipe& sound : SoundSynth::Recipes()) names.push_back(sound.name);
    for (const std::string& name : names) {
        auto clip = AudioClips::Find(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_FALSE(clip->ready()) << name;
    }
    for (const SoundRecipe& sound : SoundSynth::Recipes()) {
        auto made = SoundSynth::Make(sound.name);
        // Three lengths must agree: that of the made samples, the one promised at registration and
        // the one Frames works out from the recipe.
        EXPECT_EQ(made->frames(), AudioClips::Find(sound.name)->frames()) << sound.name;
        EXPECT_EQ(made->frames(), SoundSynth::Frames(sound)) << sound.name;
    }
    EXPECT_EQ(MusicSynth::Theme()->frames(), AudioClips::Find(MUSIC_CLIP)->frames());
    EXPECT_FALSE(AudioClips::Find(MUSIC_CLIP)->ready()) << "reading lengths makes nothing";
}

}  // namespace
}  // namespace droplet
