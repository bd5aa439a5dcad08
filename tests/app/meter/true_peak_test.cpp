// The meter's peak levels against the band-limited peak of the weighted signal, computed here by
// sixteenfold windowed-sinc interpolation, for steady sines across the audio band and for the
// standard's single-cycle and half-cycle signals; and the same peak whatever the pieces the signal
// arrives in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "app/meter/frequency_weighting.h"
#include "app/meter/sound_level_meter.h"
#include "app/meter/true_peak.h"
#include "tests/app/meter/meter_signals.h"

namespace stagehand::meter {
namespace {

using testing_signals::broadbandSettings;

constexpr double kPi = std::numbers::pi;

// The largest |x(t)| of the band-limited signal through the samples, from 16 points per sample
// interval of a Blackman-windowed sinc 128 samples long, around every sample within 6 dB of the
// largest (a sine below 16 kHz peaks less than 6 dB above its samples at 44.1 kHz and above).
double oversampledPeak(const std::vector<double>& x) {
    constexpr int kHalfWidth = 64, kSteps = 16;
    // kernel[step][k] weighs sample i - kHalfWidth + 1 + k for the point i + step / kSteps.
    static const auto kernel = [] {
        std::vector<std::vector<double>> table(kSteps, std::vector<double>(2 * kHalfWidth));
        for (int step = 1; step < kSteps; ++step)
            for (int k = 0; k < 2 * kHalfWidth; ++k) {
                const double d = double(kHalfWidth - 1 - k) + double(step) / kSteps;
                const double w = 0.42 + 0.5 * std::cos(kPi * d / kHalfWidth) +
                                 0.08 * std::cos(2 * kPi * d / kHalfWidth);
                table[std::size_t(step)][std::size_t(k)] = w * std::sin(kPi * d) / (kPi * d);
            }
        return table;
    }();
    double largest = 0;
    for (double v : x) largest = std::max(largest, std::fabs(v));
    double peak = largest;
    const auto n = std::ptrdiff_t(x.size());
    for (std::ptrdiff_t i = 0; i + 1 < n; ++i) {
        if (std::max(std::fabs(x[std::size_t(i)]), std::fabs(x[std::size_t(i + 1)])) <
            0.5 * largest)
            continue;
        for (int step = 1; step < kSteps; ++step) {
            const std::vector<double>& h = kernel[std::size_t(step)];
            double v = 0;
            for (std::ptrdiff_t k = 0; k < 2 * kHalfWidth; ++k) {
                const std::ptrdiff_t m = i - kHalfWidth + 1 + k;
                if (m >= 0 && m < n) v += x[std::size_t(m)] * h[std::size_t(k)];
            }
            peak = std::max(peak, std::fabs(v));
        }
    }
    return peak;
}

double referencePeakDecibels(Weighting w, const std::vector<float>& signal, int rate) {
    std::vector<double> x(signal.begin(), signal.end());
    FrequencyWeighting(w, rate).run(x.data(), x.data(), x.size());
    return 20 * std::log10(oversampledPeak(x));
}

// A sine of amplitude 0.5 faded in over its first fifth and out over its last (an abrupt end
// would ring in any band-limited reading), at a phase that puts no sample on its crests.
std::vector<float> fadedSine(double f, double seconds, int rate) {
    std::vector<float> x(std::size_t(std::llround(seconds * rate)));
    const double fade = 0.2 * double(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double edge = std::min(double(i), double(x.size() - 1 - i));
        x[i] = float(0.5 * std::min(1.0, edge / fade) *
                     std::sin(2 * kPi * f * double(i) / rate + 0.37));
    }
    return x;
}

// 0.05 s of silence, the given cycles of a sine starting at the phase, 0.05 s of silence.
std::vector<float> burst(double f, double cycles, double phase, int rate) {
    const auto gap = std::size_t(rate / 20);
    const auto length = std::size_t(std::llround(cycles / f * rate));
    std::vector<float> x(2 * gap + length, 0.0f);
    for (std::size_t i = 0; i < length; ++i)
        x[gap + i] = float(0.5 * std::sin(2 * kPi * f * double(i) / rate + phase));
    return x;
}

// The peak of each weighting after feeding the signal in pieces of this size.
std::vector<double> peaksInPieces(const std::vector<float>& x, int rate, std::size_t piece) {
    SoundLevelMeter meter(broadbandSettings(rate));
    for (std::size_t at = 0; at < x.size(); at += piece)
        meter.process(std::span<const float>(x).subspan(at, std::min(piece, x.size() - at)));
    std::vector<double> peaks;
    for (Weighting w : kAllWeightings) peaks.push_back(meter.levels(w).peak);
    return peaks;
}

struct Signal {
    std::string name;
    int rate;
    std::vector<float> samples;
};

std::vector<Signal> signals() {
    std::vector<Signal> out;
    for (int rate : {44100, 48000, 96000})
        for (double f : {20.0, 63.0, 250.0, 1000.0, 4000.0, 8000.0, 12500.0, 16000.0})
            out.push_back({"sine " + std::to_string(int(f)) + " Hz", rate,
                           fadedSine(f, f < 100 ? 0.1 : 0.05, rate)});
    for (int rate : {44100, 48000}) {
        out.push_back({"one cycle 8 kHz", rate, burst(8000, 1, 0, rate)});
        out.push_back({"positive half cycle 8 kHz", rate, burst(8000, 0.5, 0, rate)});
        out.push_back({"negative half cycle 8 kHz", rate, burst(8000, 0.5, kPi, rate)});
        out.push_back({"positive half cycle 500 Hz", rate, burst(500, 0.5, 0, rate)});
        out.push_back({"negative half cycle 500 Hz", rate, burst(500, 0.5, kPi, rate)});
    }
    return out;
}

void expectBandLimitedPeaksWhateverThePieces(const std::vector<Signal>& all,
                                             std::span<const std::size_t> pieces) {
    for (const Signal& s : all) {
        const std::vector<double> whole = peaksInPieces(s.samples, s.rate, s.samples.size());
        for (std::size_t k = 0; k < kAllWeightings.size(); ++k) {
            const double reference = referencePeakDecibels(kAllWeightings[k], s.samples, s.rate);
            EXPECT_NEAR(whole[k], reference, 0.2)
                << s.name << " at " << s.rate << " Hz, " << weightingLetter(kAllWeightings[k]);
        }
        // Cut anywhere, the signal has the same peak, to the bit.
        for (std::size_t piece : pieces)
            EXPECT_EQ(peaksInPieces(s.samples, s.rate, piece), whole)
                << s.name << " at " << s.rate << " Hz in pieces of " << piece;
    }
}

TEST(TruePeak, EveryWeightingsPeakIsTheBandLimitedPeakWhateverThePieces) {
    const std::size_t pieces[] = {1, 3, 64, 1023, 4096, 65536};
    expectBandLimitedPeaksWhateverThePieces(signals(), pieces);
}

TEST(TruePeak, HoldsAtTheLowestAndHighestMeasuringRates) {
    // Up to 0.42 of the rate, where the interpolator is flat (12.5 kHz at 32 kHz).
    std::vector<Signal> all;
    for (int rate : {32000, 176400, 192000})
        for (double f : {20.0, 1000.0, 12500.0})
            all.push_back({"sine " + std::to_string(int(f)) + " Hz", rate,
                           fadedSine(f, f < 100 ? 0.1 : 0.05, rate)});
    const std::size_t pieces[] = {1, 1023, 65536};
    expectBandLimitedPeaksWhateverThePieces(all, pieces);
}

TEST(TruePeak, SingleCyclesAndHalfCyclesReadTheStandardsPeakLevels) {
    // LCpeak - LC of the steady sine: the design goals and class 1 limits of IEC 61672-1:2013.
    struct Case {
        const char* name;
        double f, cycles, phase, expected, tolerance;
    };
    const Case cases[] = {{"one cycle 8 kHz", 8000, 1, 0, 3.4, 2.4},
                          {"positive half cycle 500 Hz", 500, 0.5, 0, 2.4, 1.4},
                          {"negative half cycle 500 Hz", 500, 0.5, kPi, 2.4, 1.4}};
    for (int rate : kMeasuringRates) {
        for (const Case& c : cases) {
            const auto x = burst(c.f, c.cycles, c.phase, rate);
            SoundLevelMeter meter(broadbandSettings(rate));
            meter.process(x);
            const double steady =
                testing_signals::sineLevel(0.5) + weightingCurveDecibels(Weighting::C, c.f);
            EXPECT_NEAR(meter.levels(Weighting::C).peak - steady, c.expected, c.tolerance)
                << c.name << " at " << rate << " Hz";
        }
    }
}

TEST(TruePeak, SilenceAndALoneSampleAreReadExactly) {
    TruePeakDetector detector(8);
    double peak = 0;
    for (int i = 0; i < 4; ++i) {
        std::fill_n(detector.block(), 8, 0.0);
        detector.scan(8, peak);
    }
    EXPECT_EQ(peak, 0);
    // A single sample among zeros is band-limited as a sinc: its peak is the sample.
    std::fill_n(detector.block(), 8, 0.0);
    detector.block()[3] = -0.25;
    detector.scan(8, peak);
    EXPECT_EQ(detector.waitingPeak(), 0.25);  // still waiting for its neighbours
    for (int i = 0; i < 2; ++i) {
        std::fill_n(detector.block(), 8, 0.0);
        detector.scan(8, peak);
    }
    EXPECT_DOUBLE_EQ(peak, 0.25);
    EXPECT_EQ(detector.waitingPeak(), 0);
}

}  // namespace
}  // namespace stagehand::meter
