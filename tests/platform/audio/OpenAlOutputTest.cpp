/*
 * Plays a generated tone through the OpenAL backend, lets openal-soft write the result to a wave
 * file, and judges the sound by the RMS amplitude that sox prints for that file. The suite's setup
 * points openal-soft at a temporary configuration before a device is opened. RecordTone then
 * builds a listener and a source, steps frames in real time, closes the device and hands the
 * finished file to SoxRms. The tests share one wave path, so each recording deletes the file of
 * the one before. The sox program has to be installed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipMaker.h"
#include "platform/audio/OpenAlAudioBackend.h"
#include "support/engine/EngineWorld.h"

#include <sys/stat.h>
#include <unistd.h>

namespace droplet {
namespace {

// A 0.34 s tone of 440 Hz at half scale, mono.
std::shared_ptr<AudioClip> Tone() {
    // One channel, so the sample count is also the frame count.
    std::vector<float> samples(static_cast<size_t>(0.34 * AudioClip::RATE_FULL));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * i / AudioClip::RATE_FULL));
    return AudioClip::FromFloat(std::move(samples), 1, AudioClip::RATE_FULL);
}

// Real OpenAL output, written to a wave file by openal-soft's "wave" driver
// and measured with sox.
class OpenAlOutputTest : public test::EngineWorld {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs at the same time out of each other's files.
        folder = ::testing::TempDir() + "droplet-openal-" + std::to_string(getpid());
        mkdir(folder.c_str(), 0755);
        wave = folder + "/out.wav";
        std::string conf = folder + "/alsoft.conf";
        // The stream is a temporary, so the configuration is flushed and closed by the end of this
        // statement, before openal-soft can read it.
        std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wave << "\n";
        // openal-soft reads its configuration once, when first used.
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        // This variable takes precedence over the drivers line of the configuration; setting it
        // here replaces a value inherited from the shell that could pick a real sound device.
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }

    // rmdir removes only an empty folder, so both files go first.
    static void TearDownTestSuite() {
        std::remove(wave.c_str());
        std::remove((folder + "/alsoft.conf").c_str());
        rmdir(folder.c_str());
    }

    // Plays a tone through OpenAL for 0.6 s of real time (the writer mixes
    // at the device's pace) and returns sox's RMS amplitude of the file.
    // started runs once the source has asked for its clip, before the 0.6 s.
    double RecordTone(bool listenerOn, std::shared_ptr<const AudioClip> tone = Tone(),
                      const std::function<void(AudioSource&)>& started = {}) {
        AudioClips::Register("tone", std::move(tone));
        // Without this, a run that wrote nothing could be measured by the previous test's
        // recording.
        std::remove(wave.c_str());
        std::unique_ptr<AudioBackend> output = OpenOpenAlAudioBackend();
        // The -1 returned on failure lies outside the range each test accepts, so a missing device
        // cannot pass as silence.
        if (!output) {
            ADD_FAILURE() << "OpenAL opened no device; log: " << (log().Lines().empty() ? "" : log().Lines().back());
            return -1.0;
        }
        AudioSystem::Attach(world(), std::move(output));
        world().CreateGameObject("Listener")->AddComponent<AudioListener>()->SetEnabled(listenerOn);
        GameObject* player = world().CreateGameObject("Player");
        // Inactive while it is set up, so that activation finds the clip name and playOnAwake
        // already in place.
        player->SetActive(false);
        auto* source = player->AddComponent<AudioSource>();
        source->clip = "tone";
        source->playOnAwake = true;
        player->SetActive(true);
        if (started) started(*source);

        using Clock = std::chrono::steady_clock;
        // Taken after the hook has run, so time spent in there does not shorten the 0.6 s or shift
        // the window below.
        auto start = Clock::now();
        bool sawProgress = false;
        while (Clock::now() - start < std::chrono::milliseconds(600)) {
            StepFrames(1);
            // Between 150 and 250 ms the 340 ms clip should still be playing and be past 0.05 s,
            // which leaves about 100 ms for a slow start. One good reading is enough; at 16 ms a
            // frame there are about six chances.
            if (Clock::now() - start > std::chrono::milliseconds(150) &&
                Clock::now() - start < std::chrono::milliseconds(250))
                sawProgress = sawProgress || (source->isPlaying() && source->time() > 0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        EXPECT_TRUE(sawProgress) << "OpenAL reports the clip playing and its position moving";
        EXPECT_FALSE(source->isPlaying()) << "the 0.34 s clip has ended by itself";
        // Closing the device (the audio system is its last holder) completes the file.
        world().stages.Clear(FrameStage::PresentAudio);
        return SoxRms(wave);
    }

    // Returns the RMS amplitude, or -1 with a test failure when sox cannot be run or its output
    // lacks the expected labels. sox prints its statistics to stderr, hence the 2>&1.
    static double SoxRms(const std::string& path) {
        std::string command = "sox '" + path + "' -n stat 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            ADD_FAILURE() << "could not run sox";
            return -1.0;
        }
        std::string text;
        char buf[256];
        while (fgets(buf, sizeof buf, pipe)) text += buf;
        pclose(pipe);
        size_t at = text.find("RMS     amplitude:");
        size_t length = text.find("Length (seconds):");
        if (at == std::string::npos || length == std::string::npos) {
            ADD_FAILURE() << "sox gave no statistics for " << path << ":\n" << text;
            return -1.0;
        }
        // 17 and 18 are the lengths of the two labels searched for above, colon included; strtod
        // skips the blanks before the number. Change a label and its offset together.
        double seconds = std::strtod(text.c_str() + length + 17, nullptr);
        EXPECT_GT(seconds, 0.3) << "the file holds the run's output";
        return std::strtod(text.c_str() + at + 18, nullptr);
    }

    // Static because the suite's setup fills them once, before a fixture object exists.
    static inline std::string folder;
    static inline std::string wave;
};

TEST_F(OpenAlOutputTest, APlayingSourceIsHeard) {
    double rms = RecordTone(true);
    // A half-scale sine has an RMS of 0.5 / sqrt(2), about 0.35; spread over 0.6 s with 0.26 s of
    // silence it is still about 0.27 before any gain, far above this bound.
    EXPECT_GT(rms, 0.01) << "sox RMS amplitude of the output";
}

TEST_F(OpenAlOutputTest, AClipStillBeingMadeHoldsNoFrameUpAndIsHeardOnceReady) {
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    // The frame count must be given before the samples exist, so a throwaway tone supplies it. The
    // wait is bounded: the worker goes on after ten seconds even if the gate stays shut.
    auto tone = AudioClip::Deferred(1, AudioClip::RATE_FULL, SampleFormat::Float32, Tone()->frames(), [gate] {
        gate.wait_for(std::chrono::seconds(10));
        return Tone();
    });
    ClipMaker::Start({tone});
    double rms = RecordTone(true, tone, [&](AudioSource& source) {
        // The worker is held inside the maker: frames go on without it.
        auto start = std::chrono::steady_clock::now();
        // If a frame made the clip itself or waited for the worker, it would sit at the gate for
        // up to ten seconds and break the two-second bound.
        StepFrames(10);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_TRUE(source.isPlaying()) << "a voice waiting for its clip counts as playing";
        EXPECT_EQ(source.time(), 0.0f);
        // The gate opens before Finish, which waits for the worker; the other way round it would
        // last until the gate's timeout. The clip is thus ready when the 0.6 s begin.
        open.set_value();
        ClipMaker::Finish();
    });
    EXPECT_GT(rms, 0.01) << "sox RMS amplitude of the output";
}

TEST_F(OpenAlOutputTest, WithTheListenerOffTheOutputIsSilent) {
    double rms = RecordTone(false);
    // Tells real silence from the -1 of a failed recording. RecordTone's own checks still apply
    // here: the source plays and ends as usual, only unheard.
    EXPECT_GE(rms, 0.0);
    EXPECT_LT(rms, 1e-4) << "sox RMS amplitude of the output";
}

}  // namespace
}  // namespace droplet
