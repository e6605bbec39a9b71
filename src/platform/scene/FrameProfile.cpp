/*
 * Turns stage timings into per-frame samples and prints their statistics. AddStage gathers seconds
 * into the frame in hand, EndFrame closes it into a ring of samples, and Text sorts copies of the
 * columns, leaving the ring untouched. Stages must be added before the EndFrame of their frame, or
 * they count towards the next one.
 */
#include "platform/scene/FrameProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/scene/FrameStages.h"

namespace droplet {

namespace {

FrameProfile::Part PartOf(FrameStage stage) {
    switch (stage) {
        case FrameStage::PollInput: return FrameProfile::Part::Logic;
        case FrameStage::Physics: return FrameProfile::Part::Physics;
        case FrameStage::Animate: return FrameProfile::Part::Animation;
        case FrameStage::PresentInterface: return FrameProfile::Part::Interface;
        case FrameStage::PresentRender: return FrameProfile::Part::Rendering;
        case FrameStage::PresentAudio: return FrameProfile::Part::Audio;
    }
    return FrameProfile::Part::Logic;
}

// The value of nearest rank ceil(fraction * n) of sorted values.
float Rank(const std::vector<float>& sorted, double fraction) {
    // With 10 values, 0.99 gives rank 10 and index 9, and 0.5 gives index 4. The clamp turns rank
    // 0 into 1; sorted must not be empty.
    auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

const char* FrameProfile::Name(Part part) {
    // Same order as Part, whose values index it.
    static const char* const NAMES[PARTS] = {"logic", "physics", "animation", "interface", "audio", "rendering"};
    return NAMES[static_cast<size_t>(part)];
}

void FrameProfile::AddStage(FrameStage stage, double seconds) {
    current[static_cast<size_t>(PartOf(stage))] += seconds;
}

void FrameProfile::EndFrame(double seconds) {
    Sample sample;
    double staged = 0.0;
    for (size_t p = 1; p < PARTS; ++p) staged += current[p];
    // Logic is the rest of the frame (a stage counted as logic, the input
    // poll, is inside that rest already).
    current[0] = std::max(seconds - staged, 0.0);
    // Never less than the sum of the stages, so no part exceeds its frame.
    sample[0] = static_cast<float>(std::max(seconds, staged) * 1e6);
    for (size_t p = 0; p < PARTS; ++p) sample[p + 1] = static_cast<float>(current[p] * 1e6);
    current = {};
    if (samples.size() < MAX_FRAMES) {
        samples.push_back(sample);
    } else {
        samples[next] = sample;
    }
    // While the ring fills, next equals its size; at MAX_FRAMES it wraps to 0, the oldest sample,
    // which is overwritten first.
    next = (next + 1) % MAX_FRAMES;
    count = samples.size();
}

std::string FrameProfile::Text() const {
    std::string text = "frame time over " + std::to_string(count) + " frames (ms): median 99% worst mean";
    if (count == 0) return text;
    std::vector<float> column(count);
    for (size_t c = 0; c <= PARTS; ++c) {
        double sum = 0.0;
        for (size_t i = 0; i < count; ++i) {
            column[i] = samples[i][c];
            sum += samples[i][c];
        }
        // Each column is sorted alone, so the figures of different rows may come from different
        // frames.
        std::sort(column.begin(), column.end());
        char line[128];
        std::snprintf(line, sizeof line, "\n%-10s %.4f %.4f %.4f %.4f", c == 0 ? "frame" : Name(static_cast<Part>(c - 1)),
                      Rank(column, 0.5) / 1e3, Rank(column, 0.99) / 1e3, column.back() / 1e3,
                      sum / static_cast<double>(count) / 1e3);
        text += line;
    }
    return text;
}

}  // namespace droplet
