// After the music stops, the render path reaches exact silence: the output and the filters' states
// decay to zeros and never sit in subnormal numbers (which cost many times a normal operation).
// And the flush-to-zero mode the render sets is the caller's again afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/mixer_layout.h"
#include "engine/audio/realtime/filter_chain.h"
#include "engine/audio/realtime/flush_to_zero.h"
#include "offline_audio.h"

namespace stagehand::testing {
namespace {

using realtime::GroupParameter;

std::vector<float> noise(std::size_t count, std::uint32_t seed) {
    std::vector<float> v(count);
    for (float& s : v) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    return v;
}

std::size_t subnormals(const std::vector<float>& v) {
    std::size_t n = 0;
    for (float s : v) n += std::fpclassify(s) == FP_SUBNORMAL;
    return n;
}

TEST(Silence, AfterTheLastSoundTheOutputIsExactZeros) {
    OfflineAudio audio;
    MixerLayout layout = plainMixerLayout();
    MixerGroupLayout ch{"CH", 0, true, defaultGroupValues()};
    ch.values[std::size_t(GroupParameter::LowGain)] = 9;
    ch.values[std::size_t(GroupParameter::MidGain)] = -6;
    ch.values[std::size_t(GroupParameter::HighGain)] = 6;
    ch.values[std::size_t(GroupParameter::CompRatio)] = 4;
    ch.values[std::size_t(GroupParameter::CompThreshold)] = -20;
    layout.groups.push_back(ch);
    audio.system->useMixer(layout);
    // Half a second of stereo noise, played once, then silence.
    audio.source(std::make_shared<SoundClip>("burst", noise(2 * 24000, 3), 2, 48000), "CH").play();
    audio.frames(64 * 4);  // four seconds
    for (int channel : {0, 1}) {
        const std::vector<float> tail = audio.output(realtime::SampleTap::kCapacity, channel);
        EXPECT_EQ(subnormals(tail), 0u) << channel;
        EXPECT_EQ(std::count(tail.begin(), tail.end(), 0.0f), std::ptrdiff_t(tail.size()))
            << channel;
    }
}

TEST(Silence, FilterStatesDecayToExactZeros) {
    realtime::FilterChain chain;
    chain.setStage(0, realtime::highPass(30, 0.7071, 48000));
    chain.setStage(1, realtime::lowShelf(120, 9, 48000));
    chain.setStage(2, realtime::peaking(1000, 2, -6, 48000));
    chain.setStage(3, realtime::highShelf(8000, 6, 48000));
    const realtime::FlushToZeroScope flush;
    std::vector<float> block = noise(2 * realtime::kControlFrames, 5);
    chain.process(block.data(), realtime::kControlFrames);
    std::size_t subnormalOutputs = 0;
    for (int b = 0; b < 3 * 48000 / 64; ++b) {  // three seconds of silence
        std::fill(block.begin(), block.end(), 0.0f);
        chain.process(block.data(), realtime::kControlFrames);
        subnormalOutputs += subnormals(block);
    }
    EXPECT_EQ(subnormalOutputs, 0u);
    for (std::size_t k = 0; k < realtime::FilterChain::kMaxStages; ++k) {
        const auto& s = chain.stage(k);
        for (float v : {s.s1[0], s.s1[1], s.s2[0], s.s2[1]}) EXPECT_EQ(v, 0.0f) << "stage " << k;
    }
}

TEST(Silence, TheFlushModeEndsWithItsScope) {
    volatile float tiny = 1e-39f;  // subnormal
    volatile float one = 1.0f;
    {
        const realtime::FlushToZeroScope flush;
        EXPECT_EQ(tiny * one, 0.0f);
    }
    EXPECT_EQ(tiny * one, 1e-39f);
}

}  // namespace
}  // namespace stagehand::testing
