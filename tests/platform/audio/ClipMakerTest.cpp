#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipMaker.h"

namespace droplet {
namespace {

constexpr size_t FRAMES = 2048;

// The samples of clip number n: a ramp that a torn or half-published copy
// would not match.
std::vector<int16_t> Samples(int n) {
    std::vector<int16_t> samples(FRAMES);
    for (size_t i = 0; i < FRAMES; ++i) samples[i] = static_cast<int16_t>(n * 1000 + static_cast<int>(i % 1000));
    return samples;
}

// Deferred clips that note which thread made them, and in what order.
class ClipMakerTest : public ::testing::Test {
protected:
    struct Made {
        int clip;
        std::thread::id thread;
    };

    std::shared_ptr<const AudioClip> Clip(int n, std::shared_future<void> gate = {}) {
        return AudioClip::Deferred(1, AudioClip::RATE_FULL, SampleFormat::Int16, FRAMES, [this, n, gate] {
            if (gate.valid()) gate.wait_for(std::chrono::seconds(10));
            std::lock_guard<std::mutex> lock(mutex);
            made.push_back({n, std::this_thread::get_id()});
            return AudioClip::FromInt16(Samples(n), 1, AudioClip::RATE_FULL);
        });
    }

    std::vector<Made> MadeSoFar() {
        std::lock_guard<std::mutex> lock(mutex);
        return made;
    }

    std::mutex mutex;
    std::vector<Made> made;
};

TEST_F(ClipMakerTest, MakesEveryClipOnceOffTheCallingThreadInTheOrderGiven) {
    std::vector<std::shared_ptr<const AudioClip>> clips = {Clip(0), Clip(1), Clip(2)};
    for (const auto& clip : clips) EXPECT_FALSE(clip->ready());
    ClipMaker::Start(clips);
    ClipMaker::Finish();

    std::vector<Made> log = MadeSoFar();
    ASSERT_EQ(log.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(log[static_cast<size_t>(n)].clip, n);
        EXPECT_NE(log[static_cast<size_t>(n)].thread, std::this_thread::get_id());
        EXPECT_TRUE(clips[static_cast<size_t>(n)]->ready());
        EXPECT_EQ(clips[static_cast<size_t>(n)]->int16Data(), Samples(n));
    }
    EXPECT_EQ(MadeSoFar().size(), 3u) << "reading a made clip does not make it again";
}

TEST_F(ClipMakerTest, TheFrameThreadNeverWaitsAndSeesWholeSamplesOnceReady) {
    std::promise<void> open;
    auto clip = Clip(5, open.get_future().share());
    ClipMaker::Start({clip});

    // The worker is held inside the maker: polling returns at once.
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 100; ++frame) EXPECT_FALSE(clip->ready());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    open.set_value();
    while (!clip->ready()) std::this_thread::yield();
    // Read while the worker may still be winding down (the sanitizer build
    // checks that ready() publishes the samples).
    EXPECT_EQ(clip->int16Data(), Samples(5));
    ClipMaker::Finish();
}

TEST_F(ClipMakerTest, AClipReadBeforeTheWorkerReachesItIsMadeByTheReaderAndOnlyOnce) {
    std::promise<void> open;
    auto first = Clip(1, open.get_future().share());
    auto second = Clip(2);
    ClipMaker::Start({first, second});

    EXPECT_EQ(second->int16Data(), Samples(2));  // made here, while the worker waits in the first
    open.set_value();
    ClipMaker::Finish();

    std::vector<Made> log = MadeSoFar();
    ASSERT_EQ(log.size(), 2u) << "the worker skips the clip made already";
    EXPECT_EQ(log[0].clip, 2);
    EXPECT_EQ(log[0].thread, std::this_thread::get_id());
    EXPECT_EQ(log[1].clip, 1);
    EXPECT_EQ(first->int16Data(), Samples(1));
}

TEST_F(ClipMakerTest, ASecondStartFinishesTheFirstOnesClipsToo) {
    auto a = Clip(1), b = Clip(2);
    ClipMaker::Start({a});
    ClipMaker::Start({b});
    ClipMaker::Finish();
    EXPECT_TRUE(a->ready());
    EXPECT_TRUE(b->ready());
    EXPECT_EQ(MadeSoFar().size(), 2u);
}

}  // namespace
}  // namespace droplet
