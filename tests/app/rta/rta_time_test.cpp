// The analyzer in time: Fast and Slow follow a step with their time constants, the Leq is the
// mean since the reset, the peak hold keeps a tone burst's maximum for its hold time and then
// falls at its rate (or never, held forever), and a frozen trace stays the same to the bit. Also
// the cursor's nearest note.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/rta/note_name.h"
#include "app/rta/rta_analysis.h"
#include "rta_signals.h"

namespace stagehand::rta {
namespace {

namespace sig = testing_signals;
constexpr int kRate = 48000;
constexpr std::size_t kBlock = 800;  // a frame at 60 Hz
constexpr double kBlockSeconds = double(kBlock) / kRate;

// The 1 kHz band of a resolution.
std::size_t bandNear(const RtaAnalysis& rta, double hz) {
    std::size_t best = 0;
    for (std::size_t i = 0; i < rta.bands().size(); ++i)
        if (std::abs(std::log(rta.bands()[i].centre / hz)) <
            std::abs(std::log(rta.bands()[best].centre / hz)))
            best = i;
    return best;
}

// Runs x block by block and returns the band's level and peak after each block.
struct Trace {
    std::vector<float> level, peak;
};
Trace run(RtaAnalysis& rta, const std::vector<float>& x, std::size_t band) {
    Trace r;
    for (std::size_t at = 0; at + kBlock <= x.size(); at += kBlock) {
        rta.process(std::span<const float>(x.data() + at, kBlock));
        r.level.push_back(rta.levels()[band]);
        r.peak.push_back(rta.peaks()[band]);
    }
    return r;
}

// silence, then a tone of `amplitude` for `seconds`, then a tone 30 dB lower.
std::vector<float> burst(double f, double amplitude, double before, double seconds, double after) {
    std::vector<float> x = sig::sine(f, amplitude / 31.62, before + seconds + after, kRate);
    const auto from = std::size_t(before * kRate), to = std::size_t((before + seconds) * kRate);
    for (std::size_t i = from; i < to; ++i) x[i] *= 31.62f;
    return x;
}

TEST(RtaTimeTest, ExponentialAveragesFollowTheirTimeConstant) {
    // A step of 30 dB down: after t seconds an exponential average of the mean square has fallen
    // to 10^-3 + (1 - 10^-3)·e^(-t/τ) of the tone's. At 1/24 octave a band near 8 kHz, whose FFT
    // window (21 ms) is short beside the time constants.
    for (const auto& [r, hz] : {std::pair{BandResolution::Third, 1000.0},
                                std::pair{BandResolution::TwentyFourth, 8000.0}}) {
        for (const auto& [averaging, tau] :
             {std::pair{Averaging::Fast, 0.125}, std::pair{Averaging::Slow, 1.0},
              std::pair{Averaging::Exponential, 0.5}}) {
            SCOPED_TRACE(std::string(resolutionName(r)) + " " +
                         std::string(averagingName(averaging)));
            RtaAnalysis rta(kRate, r);
            rta.setAveraging(averaging, 0.5);
            const std::size_t band = bandNear(rta, hz);
            const double centre = rta.bands()[band].centre;
            const Trace out = run(rta, burst(centre, 0.5, 0, 1.5 + 5 * tau, 2 * tau + 0.2), band);
            const double top = sig::sineLevel(0.5);
            const auto stepBlock = std::size_t((1.5 + 5 * tau) / kBlockSeconds);
            EXPECT_NEAR(out.level[stepBlock - 1], top, 0.3);
            // Half a time constant and one time constant after the step (the bands' own
            // response adds a few milliseconds).
            for (double t : {0.5 * tau, tau}) {
                const auto i = stepBlock + std::size_t(std::lround(t / kBlockSeconds));
                ASSERT_LT(i, out.level.size());
                const double want = top + 10 * std::log10(1e-3 + (1 - 1e-3) * std::exp(-t / tau));
                EXPECT_NEAR(out.level[i], want, 0.6) << "at " << t << " s";
            }
        }
    }
}

TEST(RtaTimeTest, LeqIsTheMeanSinceTheReset) {
    // One second at a level, one second 30 dB lower: the Leq is their mean square.
    RtaAnalysis rta(kRate, BandResolution::Twelfth);
    rta.setAveraging(Averaging::Leq);
    const std::size_t band = bandNear(rta, 2000);
    const std::vector<float> x = burst(rta.bands()[band].centre, 0.5, 0, 1.5, 1.0);
    rta.process(std::span<const float>(x.data(), std::size_t(0.5 * kRate)));
    rta.reset();
    rta.process(std::span<const float>(x.data() + std::size_t(0.5 * kRate), 2 * kRate));
    const double loud = 0.125, quiet = 0.125 / 1000;
    EXPECT_NEAR(rta.levels()[band], 10 * std::log10((loud + quiet) / 2), 0.2);
    EXPECT_NEAR(rta.elapsedSeconds(), 2, 1e-9);
}

TEST(RtaTimeTest, PeakHoldKeepsTheMaximumThenFallsAtItsRate) {
    struct Case {
        const char* what;
        PeakHoldSettings hold;
    };
    const Case cases[] = {
        {"1 s hold, 20 dB/s", {1.0, 20, false}},
        {"no hold, 6 dB/s", {0.0, 6, false}},
        {"held forever", {1.0, 20, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RtaAnalysis rta(kRate, BandResolution::Third);
        rta.setAveraging(Averaging::Fast);
        rta.setPeakHold(c.hold);
        const std::size_t band = bandNear(rta, 1000);
        const Trace out = run(rta, burst(1000, 0.5, 0.5, 0.5, 3), band);
        const auto burstEnd = std::size_t(1.0 / kBlockSeconds);
        // Never below the level; with a hold, the highest level shown up to then.
        float highest = kNoLevel;
        for (std::size_t i = 0; i < out.level.size(); ++i) {
            highest = std::max(highest, out.level[i]);
            EXPECT_GE(out.peak[i], out.level[i]) << i;
            if (i <= burstEnd && c.hold.holdSeconds > 0.5) {
                EXPECT_EQ(out.peak[i], highest) << i;
            }
        }
        EXPECT_NEAR(highest, sig::sineLevel(0.5), 0.3);
        const float atEnd = out.peak[burstEnd];
        // Held for the hold time after the burst (the level falls from its end on).
        const auto held = std::size_t(c.hold.holdSeconds / kBlockSeconds);
        if (held > 2) {
            EXPECT_EQ(out.peak[burstEnd + held - 2], atEnd);
        }
        // Then falling at the rate set: compare two points a second apart, both above the
        // live level.
        const std::size_t a = burstEnd + held + 3,
                          b = a + std::size_t(std::lround(1 / kBlockSeconds));
        ASSERT_LT(b, out.peak.size());
        if (c.hold.forever) {
            EXPECT_EQ(out.peak[b], atEnd);
        } else {
            ASSERT_GT(out.peak[b], out.level[b]);
            EXPECT_NEAR(out.peak[a] - out.peak[b],
                        c.hold.fallDbPerSecond * double(b - a) * kBlockSeconds, 1e-3);
        }
    }
}

TEST(RtaTimeTest, FrozenTraceStaysBitForBit) {
    for (BandResolution r : {BandResolution::Third, BandResolution::TwentyFourth}) {
        SCOPED_TRACE(std::string(resolutionName(r)));
        RtaAnalysis rta(kRate, r);
        const std::vector<float> x = burst(1000, 0.5, 0, 0.5, 0.5);
        const auto half = std::span<const float>(x.data(), x.size() / 2);
        rta.process(half);
        rta.setFrozen(true);
        const std::vector<float> levels(rta.levels().begin(), rta.levels().end());
        const std::vector<float> peaks(rta.peaks().begin(), rta.peaks().end());
        rta.process(std::span<const float>(x.data() + x.size() / 2, x.size() / 2));
        EXPECT_EQ(std::memcmp(levels.data(), rta.levels().data(), levels.size() * 4), 0);
        EXPECT_EQ(std::memcmp(peaks.data(), rta.peaks().data(), peaks.size() * 4), 0);
        // Unfrozen, it shows the measurement that went on meanwhile (the tone 30 dB down).
        rta.setFrozen(false);
        rta.process(half.subspan(0, kBlock));
        const std::size_t band = bandNear(rta, 1000);
        EXPECT_LT(rta.levels()[band], levels[band] - 10);
    }
}

TEST(RtaReadingTest, NearestNoteAndCursorText) {
    struct Case {
        double hz;
        const char* name;
        int cents;
        const char* text;
    };
    // Equal temperament from A4 = 440 Hz: f = 440 · 2^((midi - 69 + cents/100) / 12).
    const Case cases[] = {
        {440, "A4", 0, "440 Hz, A4 0 cents"},
        {1000, "B5", 21, "1.00 kHz, B5 +21 cents"},
        {987.7666 * std::pow(2.0, -14 / 1200.0), "B5", -14, "980 Hz, B5 \u221214 cents"},
        {261.6256, "C4", 0, "262 Hz, C4 0 cents"},
        {27.5, "A0", 0, "27.5 Hz, A0 0 cents"},
        {20000, "D#10", 8, "20.0 kHz, D#10 +8 cents"},
        {16.3516 * std::pow(2.0, 49.6 / 1200), "C0", 50, "16.8 Hz, C0 +50 cents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        const NearestNote note = nearestNote(c.hz);
        EXPECT_EQ(note.name, c.name);
        EXPECT_EQ(note.cents, c.cents);
        EXPECT_EQ(cursorText(c.hz), c.text);
    }
}

}  // namespace
}  // namespace stagehand::rta
