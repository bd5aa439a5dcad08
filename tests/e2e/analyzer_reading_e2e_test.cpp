// End-to-end check of the analyzer's reading: the binary headless opens "Analyzer" from the main
// menu with a generated sine for a microphone, and every "dB x.x" it shows once settled must be
// 20·log10(RMS / 0.1) of the sine weighted by the filter's steady-state gain (worked out from
// the filter's transfer function), within what a 2048-sample window of that sine spreads by
// itself, 0.05 dB and the display's rounding. Calibrated on the meter screen it reads as the
// meter does. Without a microphone it shows no figure, and its title is its own whatever screen
// came before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "a_weight_transfer.h"
#include "app_run.h"

namespace stagehand {
namespace {

constexpr int kCaptureRate = 44100;
constexpr int kDumps = 8;

// The text of the first object of a name in a dump ("" when there is none).
std::string textIn(const nlohmann::json& dump, const std::string& name) {
    if (dump.is_discarded()) return {};
    for (const auto& scene : dump["scenes"])
        if (const auto* found = AppRun::find(scene["objects"], name))
            return found->value("text", std::string());
    return {};
}

class AnalyzerReadingRun : public AppRun {};

TEST_F(AnalyzerReadingRun, SteadySinesReadTheFiltersGainAtEveryRefresh) {
    for (const double hz : {31.5, 50.0, 100.0, 250.0, 1000.0, 4000.0}) {
        SCOPED_TRACE(std::to_string(hz) + " Hz");
        // Dumps 7 frames apart, so they fall at different places of the 0.3 s refresh.
        std::string script = "wait 1s\ntap \"Analyzer\"\nexpect-scene FFT\nwait 2s\n";
        for (int i = 1; i <= kDumps; ++i) script += "wait 7\ndump d" + std::to_string(i) + "\n";
        char mic[64];
        std::snprintf(mic, sizeof mic, "--mic sine:%g:0.5", hz);
        const AppResult r = runScript(script, mic);
        ASSERT_EQ(r.status, 0) << r.output;

        const double spread = testing_support::sineWindowSpread(hz, kCaptureRate, 2048);
        const double centre = 20 * std::log10(0.5 / std::numbers::sqrt2 / 0.1) +
                              testing_support::aWeightTransferGainDb(hz, kCaptureRate);
        const double low = centre + 10 * std::log10(1 - spread) - 0.1;
        const double high = centre + 10 * std::log10(1 + spread) + 0.1;
        std::string shown;
        for (int i = 1; i <= kDumps; ++i) {
            const std::string text = textIn(readJson("d" + std::to_string(i) + ".json"), "Reading");
            shown += " [" + text + "]";
            ASSERT_EQ(text.rfind("dB ", 0), 0u) << text;
            const double figure = std::stod(text.substr(3));
            EXPECT_GE(figure, low) << text;
            EXPECT_LE(figure, high) << text;
        }
        std::printf("%g Hz: expected %.2f (%.2f .. %.2f), shown%s\n", hz, centre, low, high,
                    shown.c_str());
    }
}

TEST_F(AnalyzerReadingRun, WithoutAMicrophoneThereIsNoFigureAndTheTitleIsItsOwn) {
    const AppResult r = runScript(
        "wait 1s\ntap \"Glossary\"\nwait 1s\nexpect-scene list\ntap \"Back\"\nwait 1s\n"
        "tap \"Analyzer\"\nwait 1s\nexpect-scene FFT\nwait 1s\ndump none\n",
        "--mic none");
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json dump = readJson("none.json");
    EXPECT_EQ(textIn(dump, "Reading"), "dB --.-");
    EXPECT_EQ(textIn(dump, "Title"), "Analyzer");
}

// Calibrated on the meter screen (a 1 kHz tone, as from a calibrator), the analyzer reads dB SPL
// within 0.5 dB of the meter's LAS on the same steady sine, and has no reference control (a
// calibrated figure takes none).
TEST_F(AnalyzerReadingRun, CalibratedItReadsAsTheMetersSlowALevel) {
    const AppResult r = runScript(
        "wait 1s\ntap \"Sound Level Meter\"\nwait 1s\ntap \"Calibrate 94 dB\"\nwait 7s\ntap "
        "\"Yes\"\nwait 10\n"
        "tap \"S\"\nwait 3s\ndump meter\ntap \"Back\"\nwait 1s\ntap \"Analyzer\"\nwait 3s\n"
        "expect-no-text \"Reference\"\ndump analyzer\n",
        "--mic sine:1000:0.5");
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json meter = readJson("meter.json");
    ASSERT_EQ(textIn(meter, "Reading Name"), "LAS");
    const double las = std::stod(textIn(meter, "Reading"));
    const std::string shown = textIn(readJson("analyzer.json"), "Reading");
    ASSERT_EQ(shown.rfind("dB SPL ", 0), 0u) << shown;
    EXPECT_NEAR(std::stod(shown.substr(7)), las, 0.5) << shown << " against LAS " << las;
}

}  // namespace
}  // namespace stagehand
