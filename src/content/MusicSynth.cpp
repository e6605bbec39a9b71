#include "content/MusicSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "content/SynthBuffer.h"
#include "content/SynthFilter.h"
#include "content/SynthMath.h"
#include "platform/core/Random.h"

namespace droplet {

namespace {

constexpr int RATE = MusicSynth::RATE;
constexpr float DT = 1.0f / RATE;
constexpr float STEP = 60.0f / MusicSynth::BPM / 4.0f;  // one sixteenth, seconds
constexpr int STEPS_PER_BAR = MusicSynth::BEATS_PER_BAR * 4;

size_t FrameAt(float seconds) { return static_cast<size_t>(std::lround(static_cast<double>(seconds) * RATE)); }

// How an instrument sounds: envelope, harmonic mix, vibrato.
struct Timbre {
    float attack, decay, sustain, release;
    float harmonics[4];  // amplitudes of partials 1..4
    float vibratoDepth = 0.0f;  // fraction of the frequency
};

const Timbre LEAD{0.008f, 0.15f, 0.65f, 0.05f, {1.0f, 0.35f, 0.12f, 0.0f}, 0.004f};
const Timbre BASS{0.005f, 0.2f, 0.5f, 0.03f, {1.0f, 0.25f, 0.1f, 0.0f}};
const Timbre STAB{0.004f, 0.08f, 0.3f, 0.04f, {1.0f, 0.4f, 0.2f, 0.1f}};
const Timbre ARP{0.003f, 0.05f, 0.2f, 0.03f, {1.0f, 0.0f, 0.2f, 0.0f}};

// A hit envelope (HitEnvelope) stepped one frame at a time: one multiply
// per frame instead of an exp.
class HitStepper {
public:
    HitStepper(float attack, float decay)
        : attackFrames(std::max(1.0f, attack * RATE)), fallPerFrame(std::exp(-DT / decay)) {}
    float Next() {
        if (frame < attackFrames) return SmoothRamp(static_cast<float>(frame++) / attackFrames);
        float v = fall;
        fall *= fallPerFrame;
        return v;
    }

private:
    float attackFrames;
    float fallPerFrame;
    float fall = 1.0f;
    int frame = 0;
};

// One note at unit level: NoteEnvelope's shape, stepped frame by frame,
// over the timbre's partials.
std::vector<float> RenderNote(const Timbre& timbre, float midi, float gate) {
    const double step = NoteHz(midi) / RATE;
    const auto attackFrames = static_cast<size_t>(timbre.attack * RATE);
    const auto gateFrames = static_cast<size_t>(gate * RATE);
    const auto releaseFrames = std::max<size_t>(1, static_cast<size_t>(timbre.release * RATE));
    const float fallPerFrame = std::exp(-DT / timbre.decay);
    float fall = 1.0f, held = 0.0f;
    double phase = 0.0, bend = 1.0;
    std::vector<float> wave(gateFrames + releaseFrames);
    for (size_t i = 0; i < wave.size(); ++i) {
        float level;
        if (i < gateFrames) {
            if (i < attackFrames) {
                level = SmoothRamp(static_cast<float>(i) / static_cast<float>(attackFrames));
            } else {
                level = timbre.sustain + (1.0f - timbre.sustain) * fall;
                fall *= fallPerFrame;
            }
            held = level;
        } else {
            level = held * (1.0f - SmoothRamp(static_cast<float>(i - gateFrames) / static_cast<float>(releaseFrames)));
        }
        // Vibrato fades in after the attack; its 5.5 Hz wobble is worked
        // out every 16 frames.
        if (timbre.vibratoDepth > 0.0f && i % 16 == 0) {
            float t = static_cast<float>(i) * DT;
            bend = 1.0 + timbre.vibratoDepth * SmoothRamp((t - 0.12f) / 0.2f) * SineCycles(5.5 * t);
        }
        phase += step * bend;
        if (phase >= 1.0) phase -= 1.0;
        // Partials 2..4 from the first by the sine recurrence.
        float s1 = SineCycles(phase);
        float c2 = 2.0f * SineCycles(phase + 0.25);
        float s2 = c2 * s1;
        float s3 = c2 * s2 - s1;
        float s4 = c2 * s3 - s2;
        const float* h = timbre.harmonics;
        wave[i] = level * (h[0] * s1 + h[1] * s2 + h[2] * s3 + h[3] * s4);
    }
    return wave;
}

// Notes rendered so far. The tune repeats itself, so most notes are copies
// of one rendered before.
class NoteCache {
public:
    const std::vector<float>& Get(const Timbre& timbre, float midi, float gate) {
        auto key = std::make_tuple(&timbre, midi, gate);
        auto it = notes.find(key);
        if (it == notes.end()) it = notes.emplace(key, RenderNote(timbre, midi, gate)).first;
        return it->second;
    }

private:
    std::map<std::tuple<const Timbre*, float, float>, std::vector<float>> notes;
};

// Adds one note; everything past the loop's end wraps to its start.
void AddNote(SynthBuffer& out, NoteCache& cache, const Timbre& timbre, float start, float midi, float gate, float amp,
             float pan) {
    float left, right;
    SynthBuffer::PanGains(pan, left, right);
    const std::vector<float>& wave = cache.Get(timbre, midi, gate);
    out.AddWave(FrameAt(start), wave.data(), wave.size(), amp, left, right);
}

struct Chord {
    float bassRoot;     // MIDI note of the bass root
    float tones[3];     // the chord's voicing around middle C
};
const Chord C{36, {60, 64, 67}};
const Chord G{43, {59, 62, 67}};
const Chord AM{45, {57, 60, 64}};
const Chord F{41, {57, 60, 65}};
const Chord EM{40, {55, 59, 64}};
const Chord DM{38, {57, 62, 65}};
const Chord E{40, {56, 59, 64}};
const Chord D{38, {62, 66, 69}};
const Chord A{45, {61, 64, 69}};
const Chord BM{47, {59, 62, 66}};

struct MelodyNote {
    float midi;  // < 0: rest
    int steps;   // length in sixteenths
};
constexpr float REST = -1.0f;
using Melody = std::vector<std::vector<MelodyNote>>;

// Each bar's notes fill its sixteen steps.
const Melody MEADOW_MELODY = {
    {{76, 4}, {79, 2}, {76, 2}, {72, 4}, {74, 2}, {76, 2}},
    {{74, 4}, {71, 2}, {74, 2}, {79, 8}},
    {{72, 2}, {76, 2}, {81, 4}, {79, 2}, {76, 2}, {72, 4}},
    {{77, 4}, {76, 2}, {74, 2}, {72, 8}},
    {{76, 2}, {76, 2}, {79, 4}, {84, 4}, {83, 2}, {81, 2}},
    {{79, 4}, {74, 2}, {79, 2}, {83, 4}, {81, 4}},
    {{81, 4}, {79, 2}, {77, 2}, {76, 4}, {74, 4}},
    {{74, 4}, {67, 2}, {71, 2}, {74, 8}},
    {{84, 4}, {81, 2}, {77, 2}, {81, 4}, {84, 4}},
    {{83, 4}, {79, 2}, {74, 2}, {79, 4}, {83, 4}},
    {{83, 2}, {81, 2}, {79, 4}, {76, 4}, {79, 4}},
    {{81, 8}, {76, 4}, {72, 4}},
    {{77, 2}, {79, 2}, {81, 4}, {84, 4}, {81, 4}},
    {{79, 2}, {81, 2}, {83, 4}, {86, 4}, {83, 4}},
    {{84, 6}, {83, 2}, {79, 4}, {76, 4}},
    {{74, 4}, {76, 2}, {77, 2}, {79, 4}, {REST, 4}},
};

// The canyon's tune, in A minor, the E chords leaning back home.
const Melody CANYON_MELODY = {
    {{69, 4}, {72, 2}, {76, 2}, {74, 4}, {72, 2}, {71, 2}},
    {{72, 4}, {69, 4}, {65, 8}},
    {{67, 2}, {72, 2}, {76, 4}, {74, 2}, {72, 2}, {67, 4}},
    {{71, 4}, {74, 2}, {71, 2}, {67, 8}},
    {{76, 4}, {77, 2}, {76, 2}, {74, 4}, {72, 4}},
    {{72, 4}, {69, 2}, {72, 2}, {77, 8}},
    {{76, 4}, {74, 2}, {72, 2}, {71, 4}, {68, 4}},
    {{71, 8}, {REST, 4}, {64, 4}},
    {{69, 2}, {72, 2}, {77, 4}, {76, 4}, {74, 4}},
    {{74, 2}, {76, 2}, {79, 4}, {77, 4}, {74, 4}},
    {{76, 4}, {72, 4}, {79, 4}, {76, 4}},
    {{81, 8}, {76, 4}, {72, 4}},
    {{74, 4}, {77, 2}, {81, 2}, {79, 4}, {77, 4}},
    {{77, 4}, {76, 2}, {74, 2}, {72, 8}},
    {{71, 4}, {72, 2}, {74, 2}, {76, 4}, {80, 4}},
    {{81, 4}, {76, 4}, {71, 4}, {REST, 4}},
};

// The frost's tune, in D major, high and bright over bells.
const Melody FROST_MELODY = {
    {{78, 2}, {81, 2}, {86, 4}, {85, 2}, {81, 2}, {78, 4}},
    {{76, 4}, {73, 2}, {76, 2}, {81, 8}},
    {{78, 4}, {74, 2}, {78, 2}, {83, 4}, {81, 4}},
    {{79, 4}, {78, 2}, {76, 2}, {74, 8}},
    {{74, 2}, {78, 2}, {81, 4}, {86, 4}, {85, 2}, {83, 2}},
    {{81, 4}, {76, 4}, {73, 4}, {76, 4}},
    {{79, 4}, {83, 2}, {81, 2}, {79, 4}, {78, 4}},
    {{76, 8}, {REST, 4}, {69, 4}},
    {{71, 2}, {74, 2}, {79, 4}, {83, 4}, {81, 4}},
    {{81, 2}, {83, 2}, {85, 4}, {88, 4}, {85, 4}},
    {{83, 4}, {79, 4}, {76, 4}, {79, 4}},
    {{78, 8}, {74, 4}, {71, 4}},
    {{74, 2}, {79, 2}, {83, 4}, {86, 4}, {83, 4}},
    {{85, 2}, {83, 2}, {81, 4}, {76, 4}, {81, 4}},
    {{86, 6}, {85, 2}, {81, 4}, {78, 4}},
    {{76, 4}, {78, 2}, {79, 2}, {81, 4}, {REST, 4}},
};

const Timbre TWANG{0.004f, 0.12f, 0.35f, 0.05f, {1.0f, 0.6f, 0.35f, 0.2f}, 0.006f};
const Timbre BELL{0.002f, 0.25f, 0.15f, 0.12f, {1.0f, 0.0f, 0.45f, 0.25f}};

// What makes one loop its own: its chords and tune, the lead's voice, where
// the arpeggio comes in, and the drums' feel.
struct Song {
    Chord progression[MusicSynth::BARS];
    const Melody& melody;
    const Timbre& lead;
    int arpeggioFromBar;
    bool halfTime;  // one snare a bar, on the third beat
    uint32_t seed;
};

const Song MEADOW{{C, G, AM, F, C, G, F, G, F, G, EM, AM, F, G, C, G}, MEADOW_MELODY, LEAD, MusicSynth::BARS / 2, false, 97};
const Song CANYON{{AM, F, C, G, AM, F, E, E, F, G, C, AM, DM, F, E, E}, CANYON_MELODY, TWANG, 12, true, 131};
const Song FROST{{D, A, BM, G, D, A, G, A, G, A, EM, BM, G, A, D, A}, FROST_MELODY, BELL, 0, false, 173};

// The drums, at unit level; the tune mixes in copies of them.
std::vector<float> RenderKick() {
    std::vector<float> wave(FrameAt(0.3f));
    HitStepper level(0.002f, 0.1f);
    const float sweepPerFrame = std::exp(-DT / 0.03f);
    float sweep = 1.0f;  // exp(-t / 0.03)
    double phase = 0.0;
    for (float& v : wave) {
        phase += (45.0f + 110.0f * sweep) * DT;
        sweep *= sweepPerFrame;
        v = SineCycles(phase) * level.Next();
    }
    return wave;
}

std::vector<float> RenderSnare(Random& rng) {
    std::vector<float> wave(FrameAt(0.25f));
    SynthFilter band;
    band.Set(1800.0f, 0.7f, RATE);
    HitStepper noiseLevel(0.001f, 0.05f), bodyLevel(0.001f, 0.04f);
    for (size_t i = 0; i < wave.size(); ++i) {
        float t = static_cast<float>(i) * DT;
        float noise = band.Process(rng.Value() * 2.0f - 1.0f).band * noiseLevel.Next();
        float body = 0.3f * SineCycles(190.0 * t) * bodyLevel.Next();
        wave[i] = noise + body;
    }
    return wave;
}

std::vector<float> RenderHat(Random& rng) {
    std::vector<float> wave(FrameAt(0.08f));
    SynthFilter high;
    high.Set(6000.0f, 0.7f, RATE);
    HitStepper level(0.0005f, 0.012f);
    for (float& v : wave) v = high.Process(rng.Value() * 2.0f - 1.0f).high * level.Next();
    return wave;
}

void AddHit(SynthBuffer& out, const std::vector<float>& wave, float start, float amp, float pan = 0.0f) {
    float left, right;
    SynthBuffer::PanGains(pan, left, right);
    out.AddWave(FrameAt(start), wave.data(), wave.size(), amp, left, right);
}

std::shared_ptr<AudioClip> Render(const Song& song) {
    constexpr int BARS = MusicSynth::BARS;
    SynthBuffer mix(RATE, MusicSynth::LoopSeconds(), 2, true);
    SynthBuffer lead(RATE, MusicSynth::LoopSeconds(), 1, true);
    Random rng(song.seed);
    NoteCache notes;
    const std::vector<float> kick = RenderKick();
    const std::vector<float> snares[2] = {RenderSnare(rng), RenderSnare(rng)};
    const std::vector<float> hats[2] = {RenderHat(rng), RenderHat(rng)};

    for (int bar = 0; bar < BARS; ++bar) {
        const Chord& chord = song.progression[bar];
        float barStart = static_cast<float>(bar * STEPS_PER_BAR) * STEP;
        auto at = [&](float step) { return barStart + step * STEP; };

        // Bass: root, octave and fifth in a bouncing figure.
        struct BassHit {
            float step, steps, interval;
        };
        for (const BassHit& h : {BassHit{0, 3, 0}, BassHit{4, 1.5f, 12}, BassHit{6, 1.5f, 0}, BassHit{8, 3, 7},
                                 BassHit{12, 1.5f, 12}, BassHit{14, 1.5f, 0}})
            AddNote(mix, notes, BASS, at(h.step), chord.bassRoot + h.interval, h.steps * STEP - 0.02f, 0.45f, 0.0f);

        // Chords on the offbeats, spread across the stereo field.
        for (float step : {2.0f, 6.0f, 10.0f, 14.0f})
            for (int k = 0; k < 3; ++k)
                AddNote(mix, notes, STAB, at(step), chord.tones[k], 0.09f, 0.12f, -0.35f + 0.35f * k);

        // From its bar on (the second half of the meadow's), a ping-pong
        // arpeggio an octave up.
        if (bar >= song.arpeggioFromBar) {
            const int order[4] = {0, 1, 2, 1};
            for (int s = 0; s < STEPS_PER_BAR; ++s)
                AddNote(mix, notes, ARP, at(static_cast<float>(s)), chord.tones[order[s % 4]] + 12.0f, 0.07f, 0.07f,
                        s % 2 ? 0.5f : -0.5f);
        }

        // Drums; the last bar rolls into the top of the loop.
        AddHit(mix, kick, at(0), 0.6f);
        AddHit(mix, kick, at(8), 0.6f);
        if (bar % 2 == 1) AddHit(mix, kick, at(10), 0.45f);
        if (!song.halfTime) AddHit(mix, snares[0], at(4), 0.22f);
        if (bar == BARS - 1) {
            for (int s = 12; s < 16; ++s)
                AddHit(mix, snares[s % 2], at(static_cast<float>(s)), 0.1f + 0.03f * (s - 12));
        } else if (song.halfTime) {
            AddHit(mix, snares[1], at(8), 0.24f);
        } else {
            AddHit(mix, snares[1], at(12), 0.22f);
        }
        for (int k = 0; k < 4; ++k) AddHit(mix, hats[k % 2], at(2.0f + 4.0f * k), 0.07f, -0.25f);

        // Melody.
        int step = 0;
        for (const MelodyNote& n : song.melody[static_cast<size_t>(bar)]) {
            if (n.midi > 0.0f) AddNote(lead, notes, song.lead, at(static_cast<float>(step)), n.midi, n.steps * STEP - 0.02f, 0.32f, 0.0f);
            step += n.steps;
        }
    }

    // The lead in the centre, with one echo on each side (three and four
    // sixteenths later), read round the loop so the echoes wrap too.
    size_t frames = mix.frames();
    size_t echoLeft = FrameAt(3 * STEP), echoRight = FrameAt(4 * STEP);
    for (size_t f = 0; f < frames; ++f) {
        float dry = lead.Get(f);
        size_t l = f >= echoLeft ? f - echoLeft : f + frames - echoLeft;
        size_t r = f >= echoRight ? f - echoRight : f + frames - echoRight;
        mix.Add(f, 0, dry + 0.22f * lead.Get(l));
        mix.Add(f, 1, dry + 0.22f * lead.Get(r));
    }

    return mix.ToCleanClip(-3.0f);
}

}  // namespace

std::shared_ptr<AudioClip> MusicSynth::Theme() { return Render(MEADOW); }

const std::vector<MusicSynth::Loop>& MusicSynth::Loops() {
    static const std::vector<Loop> loops = {
        {"music", [] { return Render(MEADOW); }},         // the meadow's, and the menu's: cheerful, C major
        {"music_canyon", [] { return Render(CANYON); }},  // the canyon's: A minor, a twangy lead, half-time drums
        {"music_frost", [] { return Render(FROST); }},    // the frost's: D major, bells, an arpeggio throughout
    };
    return loops;
}

}  // namespace droplet
