// The mixer's render path against a recorded reference: three stems through the trainer layout's
// equaliser, compressor and pan, with parameter moves on the way, must give the recorded output
// to within 1e-6. The reference (every second frame of the first quarter second, both channels)
// was recorded from the render path before its filters ran across groups, in an optimised x86-64
// build on a processor with fused multiply-add. The filters' recursions carry rounding differences
// along, so other arithmetic (no fused multiply-add: debug and sanitizer builds, older processors)
// is held to 2e-4 instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/resources/resources.h"
#include "offline_audio.h"
#include "trainer_load.h"

namespace stagehand::testing {
namespace {

constexpr int kRate = 48000;
constexpr std::size_t kFrames = 12000;  // a quarter second

// Every second frame of the first kFrames frames, left then right.
std::vector<float> renderThreeStems() {
    resources::setRoot(STAGEHAND_RESOURCE_DIR);
    OfflineAudio audio;
    if (!audio.system->loadMixer("Mixers/Trainer")) return {};
    Mixer& mixer = audio.system->mixer();
    const double bases[] = {110, 220, 330};
    const float pans[] = {-0.5f, 0, 0.7f};
    for (int ch = 1; ch <= 3; ++ch) {
        setTrainerChannel(mixer, ch);
        audio.looping(trainerStem(bases[ch - 1], kRate), "CH" + std::to_string(ch))
            .setPan(pans[ch - 1]);
    }
    audio.frames(8);
    mixer.setParameter("CH2EQMid", 6);  // moves that glide while the sound goes on
    mixer.setParameter("CH3Volume", -9);
    mixer.setParameter("CH1CompThresh", -30);
    audio.frames(8);
    std::vector<float> out;
    for (int channel : {0, 1}) {
        const std::vector<float> all = audio.output(kFrames, channel);
        for (std::size_t i = 0; i < all.size(); i += 2) out.push_back(all[i]);
    }
    return out;
}

bool sameArithmeticAsTheRecording() {
// The recording's build: optimised as the release preset is (the sanitizer presets are not).
#if defined(__x86_64__) && defined(__OPTIMIZE__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

const char* const kReference = STAGEHAND_AUDIO_TEST_DATA "/mixer_three_stems.f32";

#ifdef STAGEHAND_WRITE_REFERENCE
TEST(MixerReference, Write) {
    const std::vector<float> out = renderThreeStems();
    ASSERT_EQ(out.size(), kFrames);
    std::ofstream(kReference, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size() * 4));
}
#else
TEST(MixerReference, ThreeStemsGiveTheRecordedOutput) {
    std::vector<float> expected(kFrames);
    std::ifstream in(kReference, std::ios::binary);
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(expected.data()), std::streamsize(kFrames * 4)));
    const std::vector<float> out = renderThreeStems();
    ASSERT_EQ(out.size(), kFrames);
    double worst = 0, loudest = 0;
    for (std::size_t i = 0; i < kFrames; ++i) {
        worst = std::max(worst, double(std::fabs(out[i] - expected[i])));
        loudest = std::max(loudest, double(std::fabs(expected[i])));
    }
    EXPECT_LE(worst, sameArithmeticAsTheRecording() ? 1e-6 : 2e-4);
    EXPECT_GT(loudest, 0.1);  // the reference holds sound, not silence
}
#endif

}  // namespace
}  // namespace stagehand::testing
