/*
 * Sound effects are computed from sine tones, filtered noise and decay envelopes. Make looks a
 * name up in the Recipes table and runs that row's function, which fills a mono SynthBuffer and
 * hands it to Finish for the closing steps. Recipes that need noise or random grains create their
 * own Random from a constant seed, and filters and phases are local too, so sounds do not affect
 * one another. A new recipe should end in Finish like the rest.
 */
#include "content/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "content/SynthBuffer.h"
#include "content/SynthFilter.h"
#include "content/SynthMath.h"
#include "platform/core/Random.h"

namespace droplet {

namespace {

constexpr int RATE = SoundSynth::RATE;
// Seconds per frame; a frequency in Hz times DT is the number of cycles to advance in one frame.
constexpr float DT = 1.0f / RATE;
// Sweeping filters and pitches are updated this often (0.36 ms): smooth to
// the ear, and far cheaper than every frame.
constexpr size_t CONTROL_FRAMES = 16;

// Maps a draw of 0 to -1 and 0.5 to 0. Each call takes one draw, so an added call changes the
// noise that follows.
float White(Random& rng) { return rng.Value() * 2.0f - 1.0f; }

// Every sound ends here: no DC, faded ends, peak at peakDb.
std::shared_ptr<AudioClip> Finish(SynthBuffer& b, float peakDb, float fadeIn = 0.001f, float fadeOut = 0.008f) {
    // The order matters: removing an offset after the fades would lift the ends off zero, and both
    // steps can change the peak, so levelling comes last.
    b.RemoveDc();
    b.FadeEdges(fadeIn, fadeOut);
    b.NormalisePeak(peakDb);
    return b.ToClip();
}

// A short decaying sine burst added at start seconds (crackles, grains).
void AddBurst(SynthBuffer& b, float start, float hz, float amp, float decay) {
    // The burst runs for eight decay times: 0.003 s gives 0.024 s, or 1058 frames. Callers choose
    // start so that this fits in the clip.
    auto first = static_cast<size_t>(start * RATE);
    auto count = static_cast<size_t>(decay * 8.0f * RATE);
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) * DT;
        b.Add(first + i, 0, amp * SineCycles(static_cast<double>(hz) * t) * HitEnvelope(t, 0.0004f, decay));
    }
}

// The recipes, in the order of the table below.
std::shared_ptr<AudioClip> ButtonSound(float seconds) {
    SynthBuffer b(RATE, seconds);
    Random rng(11);
    SynthFilter click;
    click.Set(3200.0f, 1.2f, RATE);
    double phase = 0.0;
    for (size_t i = 0; i < b.frames(); ++i) {
        float t = static_cast<float>(i) * DT;
        // While the pitch moves, phase has to be summed frame by frame; the current frequency
        // times t would give the wrong pitch. It is counted in cycles, not radians, and falls from
        // 1400 Hz towards 520, passing about 844 Hz at 0.03 s.
        phase += (520.0f + 880.0f * std::exp(-t / 0.03f)) * DT;
        float tone = (SineCycles(phase) + 0.25f * SineCycles(2.0 * phase)) * HitEnvelope(t, 0.0015f, 0.02f);
        // A few milliseconds of noise around 3200 Hz put a click on the front of the tone.
        float tick = click.Process(White(rng)).band * HitEnvelope(t, 0.0005f, 0.004f) * 0.6f;
        b.Add(i, 0, tone + tick);
    }
    return Finish(b, -6.0f);
}

std::shared_ptr<AudioClip> LoadSound(float seconds) {
    SynthBuffer b(RATE, seconds);
    Random rng(23);
    SynthFilter band;
    double phase = 0.0;
    float toneHz = 0.0f;
    for (size_t i = 0; i < b.frames(); ++i) {
        float t = static_cast<float>(i) * DT;
        float u = t / seconds;
        // True on frame 0 as well, so the filter and toneHz are set before their first use.
        if (i % CONTROL_FRAMES == 0) {
            // Powers make the sweep even to the ear: 250 Hz rises by a factor of 16 to 4000, while
            // the tone climbs two octaves from 180 to 720. The exponents above 1 hold the rise
            // back at first.
            band.Set(250.0f * std::pow(16.0f, std::pow(u, 1.3f)), 1.6f, RATE);
            toneHz = 180.0f * std::pow(4.0f, std::pow(u, 1.2f));
        }
        float air = band.Process(White(rng)).band;
        phase += toneHz * DT;
        // Phase is never wrapped to 0..1: at a wrap, the partial at 1.5 times the phase would jump
        // by half a cycle and click. Double precision keeps the growing sum accurate.
        float tone = 0.3f * SineCycles(phase) + 0.1f * SineCycles(1.5 * phase);
        // Rises over the first three quarters and falls over the last, so 0.8 s peaks at 0.6 s.
        float swell = SmoothRamp(u / 0.75f) * SmoothRamp((1.0f - u) / 0.25f);
        b.Add(i, 0, (0.8f * air + 0.35f * tone) * swell);
    }
    return Finish(b, -4.0f);
}

std::shared_ptr<AudioClip> WaterSound(float seconds) {
    SynthBuffer b(RATE, seconds);
    constexpr float SECOND = 0.07f;  // start of the smaller, higher drop
    double phase = 0.0, phase2 = 0.0;
    for (size_t i = 0; i < b.frames(); ++i) {
        float t = static_cast<float>(i) * DT;
        // The first drop falls from 2150 Hz towards 650.
        phase += (650.0f + 1500.0f * std::exp(-t / 0.028f)) * DT;
        float drop = (SineCycles(phase) + 0.12f * SineCycles(2.0 * phase)) * HitEnvelope(t, 0.0015f, 0.05f);
        float t2 = t - SECOND;
        float drop2 = 0.0f;
        // Without this test the exponential would blow up for negative t2 (about 33 at the start)
        // and phase2 would advance early; as it is, the second drop begins at phase zero.
        if (t2 >= 0.0f) {
            phase2 += (1000.0f + 1700.0f * std::exp(-t2 / 0.02f)) * DT;
            drop2 = 0.35f * SineCycles(phase2) * HitEnvelope(t2, 0.0015f, 0.035f);
        }
        b.Add(i, 0, drop + drop2);
    }
    return Finish(b, -3.0f);
}

std::shared_ptr<AudioClip> BrickSound(float seconds) {
    SynthBuffer b(RATE, seconds);
    Random rng(37);
    SynthFilter body;
    body.Set(900.0f, 0.7f, RATE);
    double phase = 0.0;
    for (size_t i = 0; i < b.frames(); ++i) {
        float t = static_cast<float>(i) * DT;
        // The thud drops from 150 Hz towards 55.
        phase += (55.0f + 95.0f * std::exp(-t / 0.035f)) * DT;
        float thud = 0.9f * SineCycles(phase) * HitEnvelope(t, 0.002f, 0.08f);
        float dust = 0.5f * body.Process(White(rng)).low * HitEnvelope(t, 0.001f, 0.04f);
        b.Add(i, 0, thud + dust);
    }
    // The crunch: grains of breaking material, denser at first.
    for (int k = 0; k < 24; ++k) {
        float start = 0.004f + 0.22f * std::pow(k / 24.0f, 1.4f) + rng.Range(0.0f, 0.01f);
        float amp = 0.7f * std::exp(-start / 0.12f) * rng.Range(0.6f, 1.0f);
        AddBurst(b, start, rng.Range(1500.0f, 3500.0f), amp, rng.Range(0.001f, 0.003f));
    }
    // Soft clipping in place: adding the shaped value minus x leaves the shaped value. Full scale
    // stays put while quieter parts rise, 0.5 to about 0.66. It follows the grain loop so that
    // thud, dust and grains are pressed together.
    for (size_t i = 0; i < b.frames(); ++i) {
        float x = b.Get(i, 0);
        b.Add(i, 0, std::tanh(1.3f * x) / std::tanh(1.3f) - x);
    }
    return Finish(b, -3.0f);
}

std::shared_ptr<AudioClip> WinSound(float seconds) {
    SynthBuffer b(RATE, seconds);
    struct Note {
        float midi, start, gate, decay, amp;
    };
    // MIDI numbers 72, 76, 79 and 84 form a rising C major chord, with a faint 88 over the top
    // note. The longest ends at 0.255 + 0.7 + 0.05 = 1.005 s, inside the table's 1.1 s.
    const Note notes[] = {{72, 0.0f, 0.3f, 0.22f, 0.8f},    {76, 0.085f, 0.3f, 0.22f, 0.8f},
                          {79, 0.17f, 0.3f, 0.22f, 0.85f},  {84, 0.255f, 0.7f, 0.4f, 1.0f},
                          {88, 0.285f, 0.6f, 0.3f, 0.25f}};
    for (const Note& n : notes) {
        float hz = NoteHz(n.midi);
        auto first = static_cast<size_t>(n.start * RATE);
        // The extra 0.05 s matches the last argument of NoteEnvelope below; change both together.
        auto count = static_cast<size_t>((n.gate + 0.05f) * RATE);
        // Upper partials fade faster: bright strike, mellow ring.
        const float fade2 = std::exp(-6.0f * DT);
        float second = 0.4f, third = 0.15f;
        for (size_t i = 0; i < count; ++i) {
            float t = static_cast<float>(i) * DT;
            double cycles = static_cast<double>(hz) * t;
            float tone = SineCycles(cycles) + second * SineCycles(2.0 * cycles) + third * SineCycles(3.0 * cycles);
            // Multiplying by a constant each frame gives an exponential decay without calling exp
            // each time. After 0.1 s the second partial is at 0.55 of its start and the third,
            // faded twice as fast, at 0.30.
            second *= fade2;
            third *= fade2 * fade2;
            b.Add(first + i, 0, n.amp * tone * NoteEnvelope(t, 0.004f, n.decay, 0.0f, n.gate, 0.05f));
        }
    }
    return Finish(b, -4.0f, 0.001f, 0.05f);
}

std::shared_ptr<AudioClip> ProgressSound(float seconds) {
    SynthBuffer b(RATE, seconds);
    for (size_t i = 0; i < b.frames(); ++i) {
        float t = static_cast<float>(i) * DT;
        // The pitch is constant, so cycles follow directly from t and no running phase is needed.
        double cycles = 2400.0 * t;
        b.Add(i, 0, (SineCycles(cycles) + 0.3f * SineCycles(2.0 * cycles)) * HitEnvelope(t, 0.0008f, 0.012f));
    }
    return Finish(b, -8.0f);
}

std::shared_ptr<AudioClip> TimeSound(float seconds) {
    SynthBuffer b(RATE, seconds);
    constexpr float BEEP = 0.06f;
    for (size_t i = 0; i < b.frames(); ++i) {
        float t = static_cast<float>(i) * DT;
        // 2760 is not a whole multiple of 1700, which makes the tick sound like struck metal
        // rather than a note.
        float tick = 0.7f * (SineCycles(1700.0 * t) + 0.5f * SineCycles(2760.0 * t)) * HitEnvelope(t, 0.0005f, 0.008f);
        // Negative for the first 0.06 s, with no test as in WaterSound: the beep's delay rests on
        // what NoteEnvelope gives for negative times.
        float tb = t - BEEP;
        double cycles = 988.0 * tb;
        // Only odd partials (1, 3 and 5), for a hollow, square-like beep.
        float beep = 0.5f * (SineCycles(cycles) + 0.33f * SineCycles(3.0 * cycles) + 0.2f * SineCycles(5.0 * cycles)) *
                     NoteEnvelope(tb, 0.005f, 1.0f, 1.0f, 0.2f, 0.04f);
        b.Add(i, 0, tick + beep);
    }
    return Finish(b, -5.0f);
}

std::shared_ptr<AudioClip> JumpSound(float seconds) {
    SynthBuffer b(RATE, seconds);
    double phase = 0.0;
    for (size_t i = 0; i < b.frames(); ++i) {
        float t = static_cast<float>(i) * DT;
        float rise = 1.0f - std::exp(-t / 0.09f);
        float wobble = 1.0f + 0.05f * SineCycles(17.0 * t) * std::exp(-t / 0.12f);
        // The rise is measured in octaves: up to 1.7 of them lift 210 Hz towards about 682. The 17
        // Hz wobble starts at 5 percent and dies away, which gives the springy sound.
        phase += 210.0f * std::exp2(1.7f * rise) * wobble * DT;
        float tone = SineCycles(phase) + 0.2f * SineCycles(2.0 * phase) + 0.1f * SineCycles(3.0 * phase);
        b.Add(i, 0, tone * NoteEnvelope(t, 0.004f, 0.12f, 0.0f, 0.28f, 0.05f));
    }
    return Finish(b, -3.0f);
}

std::shared_ptr<AudioClip> ImpactSound(float seconds) {
    SynthBuffer b(RATE, seconds);
    Random rng(53);
    SynthFilter low;
    low.Set(350.0f, 0.8f, RATE);
    double phase = 0.0;
    for (size_t i = 0; i < b.frames(); ++i) {
        float t = static_cast<float>(i) * DT;
        // Falls from 123 Hz towards 38, lower than the brick's thud.
        phase += (38.0f + 85.0f * std::exp(-t / 0.045f)) * DT;
        float thud = SineCycles(phase) * HitEnvelope(t, 0.002f, 0.11f);
        float knock = 0.8f * low.Process(White(rng)).low * HitEnvelope(t, 0.001f, 0.03f);
        // tanh flattens the loud start and bounds the sum to -1..1. It needs no rescaling, as
        // Finish sets the peak.
        b.Add(i, 0, std::tanh(1.8f * (thud + knock)));
    }
    return Finish(b, -3.0f);
}

std::shared_ptr<AudioClip> SlideSound(float seconds) {
    SynthBuffer b(RATE, seconds);
    Random rng(61);
    SynthFilter body, air;
    for (size_t i = 0; i < b.frames(); ++i) {
        float t = static_cast<float>(i) * DT;
        float u = t / seconds;
        if (i % CONTROL_FRAMES == 0) {
            // Falls two octaves over the clip: 2200 Hz at the start, 1100 halfway, 550 at the end.
            // The second band stays at 2.2 times that.
            float cutoff = 2200.0f * std::pow(0.25f, u);
            body.Set(cutoff, 1.8f, RATE);
            air.Set(cutoff * 2.2f, 3.0f, RATE);
        }
        // Drawn once and fed to both filters, so the two bands come from the same noise; a second
        // call would give each its own.
        float n = White(rng);
        float swell = SmoothRamp(u / 0.3f) * SmoothRamp((1.0f - u) / 0.7f);
        b.Add(i, 0, (body.Process(n).band + 0.4f * air.Process(n).band) * swell);
    }
    return Finish(b, -5.0f);
}

std::shared_ptr<AudioClip> FireSound(float seconds) {
    SynthBuffer b(RATE, seconds);
    Random rng(71);
    SynthFilter hiss, rumble;
    hiss.Set(5000.0f, 0.6f, RATE);
    rumble.Set(180.0f, 0.8f, RATE);
    // Each frame moves this 0.2 percent of the way to a random target centred on 1, which smooths
    // the noise over about 500 frames (11 ms). Starting at 1 avoids a drift at the beginning.
    float flicker = 1.0f;
    for (size_t i = 0; i < b.frames(); ++i) {
        float t = static_cast<float>(i) * DT;
        // A slowly wandering level makes the hiss flicker.
        flicker += 0.002f * (0.7f + 0.6f * rng.Value() - flicker);
        float shape = SmoothRamp(t / 0.05f) * SmoothRamp((seconds - t) / 0.2f);
        float n = White(rng);
        float s = 0.25f * flicker * hiss.Process(n).band + 0.5f * rumble.Process(White(rng)).low;
        b.Add(i, 0, s * shape);
    }
    // Crackles are added after the loop, so its fade does not touch them. The longest lasts 8 *
    // 0.004 = 0.032 s and starts at least 0.08 s before the end, so each one fits; seconds must
    // stay above 0.11 for the range to be in order.
    for (int k = 0; k < 36; ++k) {
        float start = rng.Range(0.03f, seconds - 0.08f);
        AddBurst(b, start, rng.Range(1200.0f, 4500.0f), rng.Range(0.35f, 0.9f), rng.Range(0.0015f, 0.004f));
    }
    return Finish(b, -4.0f);
}

std::shared_ptr<AudioClip> LoseSound(float seconds) {
    // Three muted brass notes stepping down by semitones, then a longer
    // one that sags and wobbles: each note's filter opens and closes (wah).
    struct Note {
        float midi, start, length;
    };
    // Notes start 0.17 s apart but sound for 0.21 s with their tails, so neighbours overlap and
    // add up. The last ends at 1.07 s, just inside the table's 1.08 s.
    const Note notes[] = {{67, 0.0f, 0.15f}, {66, 0.17f, 0.15f}, {65, 0.34f, 0.15f}, {64, 0.51f, 0.5f}};
    SynthBuffer b(RATE, seconds);
    for (size_t k = 0; k < std::size(notes); ++k) {
        const Note& n = notes[k];
        const bool last = k + 1 == std::size(notes);
        // Filter and phase are new for each note, so nothing carries over from the one before.
        SynthFilter wah;
        double phase = 0.0;
        auto first = static_cast<size_t>(n.start * RATE);
        auto count = static_cast<size_t>((n.length + 0.06f) * RATE);
        for (size_t i = 0; i < count; ++i) {
            float t = static_cast<float>(i) * DT;
            float u = std::min(t / n.length, 1.0f);
            // Half a sine wave opens the filter from 300 Hz to 1800 and closes it again. As u
            // stops at 1, it stays at 300 during the tail.
            if (i % CONTROL_FRAMES == 0) wah.Set(300.0f + 1500.0f * std::sin(3.14159265f * u), 2.2f, RATE);
            // Bend and vibrato are in semitones, added to the note number before NoteHz. The sag
            // grows with the square of u: -0.375 halfway, -1.5 at the end.
            float bend = last ? -1.5f * u * u : 0.0f;
            float vibrato = last ? 0.25f * SineCycles(5.5 * t) * SmoothRamp(u * 2.0f) : 0.0f;
            phase += NoteHz(n.midi + bend + vibrato) * DT;
            float buzz = 0.0f;  // odd and even partials of a reedy tone
            // Six partials at strength 1 / h approximate a sawtooth, which gives the moving filter
            // overtones to cut.
            for (int h = 1; h <= 6; ++h) buzz += SineCycles(h * phase) / static_cast<float>(h);
            float level = NoteEnvelope(t, 0.012f, 0.3f, 0.7f, n.length, 0.06f);
            b.Add(first + i, 0, wah.Process(buzz).low * level);
        }
    }
    return Finish(b, -4.0f, 0.001f, 0.04f);
}

}  // namespace

const std::vector<SoundRecipe>& SoundSynth::Recipes() {
    // Built on the first call and kept for the whole run, so references to its rows stay valid.
    // The seconds here reach the functions as their argument, but note times inside a recipe are
    // fixed, so shortening a row can cut notes off.
    static const std::vector<SoundRecipe> recipes = {
        {"button", true, 0.09f, ButtonSound},      // soft click-pop of a pressed button
        {"load", false, 0.8f, LoadSound},          // rising whoosh while a scene loads (the menu's)
        {"water", true, 0.26f, WaterSound},        // bright droplet bloop of a pick-up
        {"brick", true, 0.42f, BrickSound},        // thud and crunch of a broken wall
        {"win", true, 1.1f, WinSound},             // short happy arpeggio
        {"progress", true, 0.06f, ProgressSound},  // one tick of a counting score
        {"time", true, 0.34f, TimeSound},          // clock tick with a warning beep
        {"jump", true, 0.34f, JumpSound},          // rising boing
        {"impact", true, 0.45f, ImpactSound},      // low hit
        {"slide", true, 0.42f, SlideSound},        // sideways whoosh
        {"fire", true, 0.75f, FireSound},          // crackle and sizzle
        {"lose", true, 1.08f, LoseSound},          // short falling "wah-wah" sting of a lost run
    };
    return recipes;
}

// Uses SynthBuffer's own conversion from seconds, so no rounding rule has to be repeated here.
size_t SoundSynth::Frames(const SoundRecipe& recipe) { return SynthBuffer::FramesFor(RATE, recipe.seconds); }

// Searches the rows in order for an exact, case-sensitive match. Nothing is cached: each
// successful call computes the samples again, so callers should keep the clip.
std::shared_ptr<AudioClip> SoundSynth::Make(std::string_view name) {
    for (const SoundRecipe& r : Recipes())
        if (name == r.name) return r.make(r.seconds);
    return nullptr;
}

}  // namespace droplet
