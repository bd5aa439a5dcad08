// The transfer function, its smoothing and the delay finder, on signals through a room built by
// hand: what is found is compared with the room's own filter and delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "app/system/delay_finder.h"
#include "app/system/octave_smoother.h"
#include "app/system/signal_generator.h"
#include "app/system/transfer_function.h"
#include "known_room.h"

namespace stagehand::system {
namespace {

using testing::knownRoom;
using testing::RoomSpec;
using testing::throughRoom;

constexpr double kRate = 48000;
constexpr int kFft = 16384;

std::vector<float> generated(SignalKind kind, std::size_t count) {
    GeneratorSettings settings;
    settings.kind = kind;
    settings.levelDbfs = -12;
    settings.period = kFft;
    SignalGenerator generator(settings, kRate);
    std::vector<float> skip(std::size_t(SignalGenerator::kRampUpSeconds * kRate));
    generator.render(skip.data(), skip.size());  // past the ramp-up
    std::vector<float> out(count);
    generator.render(out.data(), out.size());
    return out;
}

// The accuracy through the room: delay, magnitude against the filter, phase where coherent.
// The tail is 30 dB below the direct sound: a louder one makes the response itself ripple by
// more than the tolerance at low frequencies, where 1/12 octave spans few bins.
TEST(TransferFunction, FindsTheRoomsDelayFilterAndPhaseWithPinkNoise) {
    RoomSpec spec;
    spec.tailDb = -30;
    const auto room = knownRoom(spec);
    const std::size_t count = kFft + 23 * kFft / 4;
    const auto x = generated(SignalKind::Pink, count);
    const auto y = throughRoom(x, room, -60);

    TransferFunction tf(kFft, kRate);
    tf.setAveraging(Averaging::Count, 32);
    tf.setSmoothing(Smoothing::Octave12);
    EXPECT_EQ(tf.write(x.data(), y.data(), count), 24);

    DelayFinder finder(kFft);
    double found = 0;
    for (const DelayMethod method : {DelayMethod::CrossCorrelation, DelayMethod::ImpulsePeak}) {
        const DelayEstimate delay =
            finder.find(tf.referencePower(), tf.crossSpectrum(), kRate, method);
        ASSERT_TRUE(delay.found);
        EXPECT_NEAR(delay.seconds * 1000, 12.345, 0.02) << int(method);
        found = delay.seconds;
    }
    tf.setDelayCompensation(found);
    // The same signals again, the reference now held back by the delay.
    tf.write(x.data(), y.data(), count);
    tf.update();

    const auto filter = testing::roomFilter(spec);
    double worstDb = 0, worstDeg = 0;
    int coherent = 0, inBand = 0;
    for (int k = 1; k < tf.bins(); ++k) {
        const double f = tf.binFrequency(k);
        if (f < 100 || f > 10000) continue;
        const auto expected = filter.response(f, kRate);
        const auto i = std::size_t(k);
        ++inBand;
        const double errorDb = tf.magnitudeDb()[i] - 20 * std::log10(std::abs(expected));
        worstDb = std::max(worstDb, std::abs(errorDb));
        if (tf.coherence()[i] > 0.95) {
            ++coherent;
            double d = tf.phaseDegrees()[i] - std::arg(expected) * 180 / std::numbers::pi;
            d -= 360 * std::round(d / 360);
            worstDeg = std::max(worstDeg, std::abs(d));
        }
    }
    EXPECT_LT(worstDb, 0.5);
    EXPECT_LT(worstDeg, 10.0);
    EXPECT_GT(coherent, inBand * 9 / 10);  // nearly all of the band at this noise level
}

// A measurement unrelated to the reference is told apart by its coherence.
TEST(TransferFunction, CoherenceFallsWhereTheMeasurementIsNoise) {
    std::mt19937 random(5);
    std::normal_distribution<double> gauss(0.0, 0.1);
    const std::size_t count = kFft + 15 * kFft / 4;
    std::vector<float> x(count), y(count);
    for (std::size_t i = 0; i < count; ++i) {
        x[i] = float(gauss(random));
        y[i] = float(gauss(random));  // unrelated
    }
    TransferFunction tf(kFft, kRate);
    tf.setAveraging(Averaging::Exponential, 16);
    tf.setSmoothing(Smoothing::Octave6);
    tf.write(x.data(), y.data(), count);
    tf.update();
    double mean = 0;
    for (double c : tf.coherence()) mean += c;
    mean /= double(tf.bins());
    EXPECT_LT(mean, 0.2);
}

TEST(TransferFunction, CountedAveragingKeepsOnlyTheLastFrames) {
    // A system whose gain changes: after as many frames as are averaged at the new gain, the
    // old one is forgotten entirely.
    std::mt19937 random(6);
    std::normal_distribution<double> gauss(0.0, 0.1);
    std::vector<float> x(kFft), y(kFft);
    TransferFunction tf(kFft, kRate);
    tf.setAveraging(Averaging::Count, 4);
    tf.setSmoothing(Smoothing::None);
    for (int frame = 0; frame < 10; ++frame) {
        const float gain = frame < 6 ? 1.0f : 0.5f;
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] = float(gauss(random));
            y[i] = gain * x[i];
        }
        tf.analyseFrame(x.data(), y.data());
    }
    tf.update();
    EXPECT_EQ(tf.framesAveraged(), 4);
    for (int k : {10, 1000, 8000}) EXPECT_NEAR(tf.magnitudeDb()[std::size_t(k)], -6.0206, 1e-6);
}

struct SmoothingCase {
    Smoothing smoothing;
    double octaves;
};

class OctaveSmoothing : public ::testing::TestWithParam<SmoothingCase> {};

// A single bin spreads over the fraction of an octave around each bin that sees it; a constant
// stays itself.
TEST_P(OctaveSmoothing, SpreadsABinOverItsFraction) {
    const auto [smoothing, octaves] = GetParam();
    EXPECT_DOUBLE_EQ(smoothingOctaves(smoothing), octaves);
    constexpr int kBins = 8193, kAt = 4000;
    OctaveSmoother smoother;
    smoother.configure(kBins, smoothing);
    std::vector<double> in(kBins, 0.0), out(kBins);
    in[kAt] = 1;
    smoother.smooth(in, out);
    int covered = 0;
    for (double v : out) covered += v > 0;
    const double expected = kAt * (std::exp2(octaves / 2) - std::exp2(-octaves / 2)) + 1;
    EXPECT_NEAR(covered, expected, 2 + expected * 0.01);

    std::fill(in.begin(), in.end(), 3.0);
    smoother.smooth(in, out);
    for (double v : out) ASSERT_NEAR(v, 3.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Fractions, OctaveSmoothing,
                         ::testing::Values(SmoothingCase{Smoothing::None, 0},
                                           SmoothingCase{Smoothing::Octave48, 1.0 / 48},
                                           SmoothingCase{Smoothing::Octave24, 1.0 / 24},
                                           SmoothingCase{Smoothing::Octave12, 1.0 / 12},
                                           SmoothingCase{Smoothing::Octave6, 1.0 / 6},
                                           SmoothingCase{Smoothing::Octave3, 1.0 / 3}));

TEST(DelayFinder, SpeedOfSoundAndDistance) {
    EXPECT_DOUBLE_EQ(speedOfSound(20), 343.0);
    EXPECT_NEAR(speedOfSound(0), 331.3, 0.3);  // ideal gas: sqrt(γRT/M)
    EXPECT_NEAR(speedOfSound(35), 351.6, 0.1);
    const DelayEstimate delay{true, 0.01};
    EXPECT_NEAR(delay.metres(20), 3.43, 1e-12);
}

TEST(DelayFinder, PeakBetweenSamples) {
    // A band-limited pulse centred between samples is found within a tenth of a sample.
    for (const double at : {100.0, 100.25, 100.5, 100.8}) {
        std::vector<double> ir(256);
        for (std::size_t i = 0; i < ir.size(); ++i) {
            const double x = double(i) - at;
            ir[i] = std::abs(x) < 1e-12
                        ? 1.0
                        : std::sin(0.5 * std::numbers::pi * x) / (0.5 * std::numbers::pi * x);
        }
        EXPECT_NEAR(peakPosition(ir), at, 0.1) << at;
    }
}

}  // namespace
}  // namespace stagehand::system
