// The microphone correction filter against the curve it is designed from, and the meter's levels
// with a correction against the same signal measured without one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/meter/band_filter_design.h"
#include "app/meter/calibration.h"
#include "app/meter/mic_correction_filter.h"
#include "app/meter/sound_level_meter.h"
#include "tests/app/meter/meter_signals.h"

namespace stagehand::meter {
namespace {

using testing_signals::sine;

MicCorrection parsed(const std::string& text) {
    const MicCorrectionResult r = parseMicCorrection(text);
    EXPECT_TRUE(r.correction) << r.error;
    return r.correction.value_or(MicCorrection{});
}

// A measurement microphone's kind of response, sampled every twelfth of an octave: a
// low-frequency roll-off (a 15 Hz corner) and a 3 dB rise around 10 kHz.
std::string smoothResponse() {
    std::string text = "\"made up for the test\"\n";
    for (double f = 20; f <= 20001; f *= std::exp2(1.0 / 12)) {
        const double db = -10 * std::log10(1 + (15 / f) * (15 / f)) +
                          3 * std::exp(-2 * std::pow(std::log2(f / 10000), 2));
        text += std::to_string(f) + " " + std::to_string(db) + "\n";
    }
    return text;
}
// A step: the microphone reads 3 dB high from 1.25 kHz up.
constexpr const char* kStepResponse = "20 0\n1000 0\n1250 3\n20000 3\n";

TEST(MicCorrectionFilter, FollowsTheNegatedResponseCurve) {
    struct Case {
        std::string file;
        int rate;
        double from, to;   // Hz, the range checked
        double tolerance;  // dB
    };
    const Case cases[] = {
        // Near the Nyquist frequency of the lower rates the sections have less hold.
        {smoothResponse(), 48000, 25, 16000, 0.2},
        {smoothResponse(), 44100, 25, 16000, 0.2},
        {smoothResponse(), 96000, 25, 16000, 0.05},
        // Away from the corner, where the curve turns faster than the sections can.
        {kStepResponse, 48000, 25, 630, 0.05},
        {kStepResponse, 48000, 2000, 16000, 0.05},
        {kStepResponse, 88200, 2000, 16000, 0.05},
    };
    for (const Case& c : cases) {
        const MicCorrection correction = parsed(c.file);
        const MicCorrectionFilter filter(correction, c.rate);
        double worst = 0, at = 0;
        // Every twelfth of an octave.
        for (double f = c.from; f <= c.to * 1.0001; f *= std::exp2(1.0 / 12)) {
            const double error = std::fabs(filter.responseDecibels(f) + correction.at(f));
            if (error > worst) worst = error, at = f;
        }
        EXPECT_LE(worst, c.tolerance) << c.rate << " Hz, at " << at << " Hz";
    }
}

TEST(MicCorrectionFilter, NoPointsIsNoFilter) {
    MicCorrectionFilter filter(MicCorrection{}, 48000);
    std::vector<double> x = {0.5, -0.25, 1e-9, 0.75};
    const std::vector<double> before = x;
    filter.run(x.data(), x.data(), x.size());
    EXPECT_EQ(x, before);
    EXPECT_EQ(filter.responseDecibels(1000), 0.0);
}

// The level change a correction makes to a steady tone, in every weighting, in the tone's band and
// in the C-weighted peak.
void expectChange(const MicCorrection& correction, double f, double expectedDb, int rate) {
    MeterSettings plain;
    plain.sampleRate = rate;
    MeterSettings corrected = plain;
    corrected.micCorrection = correction;
    SoundLevelMeter a(plain), b(corrected);
    // Measured from 1 s on, so the filters' start is not in the peak.
    const auto x = sine(f, 0.1, 3, rate);
    const std::size_t settled = std::size_t(rate);
    for (SoundLevelMeter* meter : {&a, &b}) {
        meter->process(std::span<const float>(x).first(settled));
        meter->restart();
        meter->process(std::span<const float>(x).subspan(settled));
    }
    for (Weighting w : kAllWeightings) {
        EXPECT_NEAR(b.levels(w).leq - a.levels(w).leq, expectedDb, 0.1)
            << f << " Hz L" << weightingLetter(w) << "eq";
        EXPECT_NEAR(b.levels(w).fastMax - a.levels(w).fastMax, expectedDb, 0.1)
            << f << " Hz L" << weightingLetter(w) << "Fmax";
    }
    EXPECT_NEAR(b.levels(Weighting::C).peak - a.levels(Weighting::C).peak, expectedDb, 0.1) << f;
    const std::size_t band = std::size_t(std::lround(10 * std::log10(f / 1000)) - kLowestBand);
    EXPECT_NEAR(b.bandLeq(band) - a.bandLeq(band), expectedDb, 0.1) << f << " Hz band";
    // The band's lower limit moves with it: the input's noise floor goes through the same filter.
    EXPECT_NEAR(b.bandLowerLimit(band) - a.bandLowerLimit(band), expectedDb, 0.1) << f;
}

TEST(MicCorrection, TakesTheFilesResponseOutOfEveryLevel) {
    // The file gives the microphone's response: one that reads 3 dB high above 1 kHz lowers a
    // 4 kHz tone by 3 dB.
    const MicCorrection readsHigh = parsed(kStepResponse);
    // Adding 3 dB above 1 kHz is a file of -3 dB there.
    const MicCorrection readsLow = parsed("20 0\n1000 0\n1250 -3\n20000 -3\n");
    struct Case {
        const MicCorrection* correction;
        double f, changeDb;
        int rate;
    };
    const Case cases[] = {
        {&readsLow, 4000, 3.0, 48000},   {&readsLow, 500, 0.0, 48000},
        {&readsHigh, 4000, -3.0, 48000}, {&readsHigh, 500, 0.0, 48000},
        {&readsLow, 4000, 3.0, 44100},   {&readsLow, 500, 0.0, 96000},
    };
    for (const Case& c : cases) expectChange(*c.correction, c.f, c.changeDb, c.rate);
}

}  // namespace
}  // namespace stagehand::meter
