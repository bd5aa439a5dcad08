// Two-channel measurement with music as the source: the drum stem as the reference and the
// stem through the room as the measurement give the room's filter wherever they are coherent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/system/delay_finder.h"
#include "app/system/transfer_function.h"
#include "engine/audio/sound_file.h"
#include "engine/core/log.h"
#include "known_room.h"

namespace stagehand::system {
namespace {

TEST(TwoChannel, DrumStemGivesTheRoomsFilterWhereCoherent) {
    log::setConsoleEnabled(false);
    const auto clip = readSoundFile(STAGEHAND_RESOURCE_DIR "/audio/Mixer/Drums.ogg", "Drums");
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->channels(), 1);
    const double rate = clip->sampleRate();
    constexpr int kFft = 16384;
    // Six seconds from ten seconds in: playing all along.
    const auto from = std::size_t(10 * rate), count = std::size_t(6 * rate);
    ASSERT_GE(clip->samples().size(), from + count);
    const std::vector<float> x(clip->samples().begin() + std::ptrdiff_t(from),
                               clip->samples().begin() + std::ptrdiff_t(from + count));
    testing::RoomSpec spec;
    spec.rate = rate;
    spec.tailDb = -30;
    const auto y = testing::throughRoom(x, testing::knownRoom(spec), -60);

    TransferFunction tf(kFft, rate);
    tf.setAveraging(Averaging::Count, 64);
    tf.setSmoothing(Smoothing::Octave12);
    tf.write(x.data(), y.data(), count);
    DelayFinder finder(kFft);
    const auto delay =
        finder.find(tf.referencePower(), tf.crossSpectrum(), rate, DelayMethod::ImpulsePeak);
    ASSERT_TRUE(delay.found);
    EXPECT_NEAR(delay.seconds * 1000, 12.345, 0.02);
    tf.setDelayCompensation(delay.seconds);
    tf.write(x.data(), y.data(), count);
    tf.update();

    const auto filter = testing::roomFilter(spec);
    double worst = 0;
    int coherent = 0;
    for (int k = 1; k < tf.bins(); ++k) {
        const double f = tf.binFrequency(k);
        if (f < 100 || f > 10000 || tf.coherence()[std::size_t(k)] <= 0.9) continue;
        ++coherent;
        const double expected = 20 * std::log10(std::abs(filter.response(f, rate)));
        worst = std::max(worst, std::abs(tf.magnitudeDb()[std::size_t(k)] - expected));
    }
    EXPECT_GT(coherent, 1000);  // most of 100 Hz – 10 kHz
    EXPECT_LT(worst, 1.0);
}

}  // namespace
}  // namespace stagehand::system
