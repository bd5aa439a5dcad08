// The analyzer's band levels on signals whose spectrum is known exactly: periodic multisines
// (a line every 0.1 Hz) shaped pink, white or band-limited, and combs of sines at band centres.
// The references are the signals' own line powers and the bands' definitions (base-ten centres,
// edges a half band either side), never the analyzer's tables.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "app/rta/rta_analysis.h"
#include "rta_signals.h"

namespace stagehand::rta {
namespace {

namespace sig = testing_signals;

constexpr int kRate = 48000;
constexpr double kPeriod = 10;  // seconds: lines 0.1 Hz apart

// Feeds `signal` (repeated) in blocks of 800 samples for `seconds`, from sample `at` on (where
// it leaves off, for the next call).
void feed(RtaAnalysis& rta, const std::vector<float>& signal, double seconds, std::size_t& at) {
    const auto total = std::size_t(seconds * kRate);
    for (std::size_t done = 0; done < total;) {
        const std::size_t n = std::min<std::size_t>({800, total - done, signal.size() - at});
        rta.process(std::span<const float>(signal.data() + at, n));
        done += n;
        at = (at + n) % signal.size();
    }
}

// The Leq of every band after the slowest band has settled, over a period.
std::vector<float> leqAfterSettling(BandResolution resolution, const std::vector<float>& signal) {
    RtaAnalysis rta(kRate, resolution);
    rta.setAveraging(Averaging::Leq);
    std::size_t at = 0;
    feed(rta, signal, rta.settlingSeconds() + 0.5, at);
    rta.reset();
    feed(rta, signal, kPeriod, at);
    return {rta.levels().begin(), rta.levels().end()};
}

// Standard centres for one resolution, written out from the definition: 1 kHz × G^(x/b) (odd b)
// or G^((2x+1)/2b) (even b), G = 10^(3/10), from 20 Hz to 20 kHz.
std::vector<double> standardCentres(int b) {
    const double g = std::pow(10.0, 0.3);
    std::vector<double> out;
    for (int x = -200; x <= 200; ++x) {
        const double f = b % 2 ? 1000 * std::pow(g, double(x) / b)
                               : 1000 * std::pow(g, (2.0 * x + 1) / (2.0 * b));
        if (f >= 19.9 && f <= 20020) out.push_back(f);
    }
    return out;
}

TEST(RtaBandsTest, CentresAndEdgesAreTheStandardOnes) {
    for (BandResolution r : kAllResolutions) {
        SCOPED_TRACE(std::string(resolutionName(r)));
        const int b = bandsPerOctave(r);
        std::vector<double> want = standardCentres(b);
        // The one-third-octave bands are the meter's: 25 Hz to 16 kHz.
        if (r == BandResolution::Third)
            want = std::vector<double>(want.begin() + 1, want.end() - 1);
        const std::vector<Band> bands = rtaBands(r);
        ASSERT_EQ(bands.size(), want.size());
        const double half = std::pow(10.0, 0.3 / (2.0 * b));
        for (std::size_t i = 0; i < bands.size(); ++i) {
            EXPECT_NEAR(bands[i].centre / want[i], 1, 1e-9) << i;
            EXPECT_NEAR(bands[i].lower * half / want[i], 1, 1e-9) << i;
            EXPECT_NEAR(bands[i].upper / half / want[i], 1, 1e-9) << i;
            // The bands tile the axis.
            if (i > 0) {
                EXPECT_NEAR(bands[i].lower / bands[i - 1].upper, 1, 1e-9) << i;
            }
        }
    }
}

// A sine at band centre f of width B, on for the last `on` seconds of `total` after a one-second
// raised-cosine fade-in (whose spectrum is a fraction of a hertz wide), added into x.
void addTone(std::vector<float>& x, double f, double amplitude, double on) {
    const double w = 2 * std::numbers::pi * f / kRate;
    const std::size_t total = x.size();
    const auto count = std::min(total, std::size_t(on * kRate));
    const std::size_t fade = kRate;
    // A rotating phasor: cos and sin of the phase without a library call per sample.
    double c = 1, s = 0;
    const double dc = std::cos(w), ds = std::sin(w);
    for (std::size_t i = total - count; i < total; ++i) {
        const std::size_t t = i - (total - count);
        const double gain =
            t < fade ? 0.5 - 0.5 * std::cos(std::numbers::pi * double(t) / fade) : 1;
        x[i] += float(amplitude * gain * s);
        const double nc = c * dc - s * ds;
        s = c * ds + s * dc;
        c = nc;
    }
}

// Every band at every resolution: combs of sines at band centres, each read in its own band
// within 0.2 dB of its level. The constant-Q bands are sharp, so every second band carries a
// tone (two runs); the one-third-octave filters have skirts, so every fourth (four runs). Each
// tone is on for its band's window: 10 / bandwidth seconds (a band spans 4 to 8.2 FFT bins of
// its stage) plus the measuring time.
TEST(RtaAccuracyTest, ToneAtEveryBandCentreReadsItsLevel) {
    constexpr double kAmplitude = 0.02, kMeasure = 1.5;
    for (BandResolution r : kAllResolutions) {
        const std::vector<Band> bands = rtaBands(r);
        const std::size_t step = r == BandResolution::Third ? 4 : 2;
        RtaAnalysis probe(kRate, r);
        const double settle = probe.settlingSeconds() + 1.2;
        for (std::size_t offset = 0; offset < step; ++offset) {
            SCOPED_TRACE(std::string(resolutionName(r)) + " offset " + std::to_string(offset));
            std::vector<float> x(std::size_t((settle + kMeasure) * kRate), 0.0f);
            for (std::size_t i = offset; i < bands.size(); i += step) {
                const double width = bands[i].upper - bands[i].lower;
                addTone(x, bands[i].centre, kAmplitude, 1.2 + kMeasure + 10 / width);
            }
            RtaAnalysis rta(kRate, r);
            rta.setAveraging(Averaging::Leq);
            std::size_t at = 0;
            feed(rta, x, settle, at);
            rta.reset();
            feed(rta, x, kMeasure, at);
            for (std::size_t i = offset; i < bands.size(); i += step)
                EXPECT_NEAR(rta.levels()[i], sig::sineLevel(kAmplitude), 0.2)
                    << "band " << i << " at " << bands[i].centre << " Hz";
        }
    }
}

// Pink noise reads flat, white noise rises by 10·log10(2) dB an octave, and the one-third-octave
// bands of band-limited noise add up to its whole mean square.
TEST(RtaAccuracyTest, NoiseSpectraAtTheirShape) {
    const std::vector<float> pink =
        sig::multisine(kRate, kPeriod, 0.01, [](double f) { return f >= 10 ? 1 / f : 0.0; });
    for (BandResolution r :
         {BandResolution::Octave, BandResolution::Third, BandResolution::Sixth}) {
        SCOPED_TRACE("pink " + std::string(resolutionName(r)));
        const std::vector<float> levels = leqAfterSettling(r, pink);
        const std::vector<Band> bands = rtaBands(r);
        // Flat: every band within 0.5 dB of the reference band's exact share of the lines.
        const double b = bandsPerOctave(r);
        const double each =
            10 * std::log10(0.01 * std::log(std::pow(2.0, 1 / b)) / std::log(22000.0 / 10));
        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_NEAR(levels[i], each, 0.5) << bands[i].centre << " Hz";
    }

    const std::vector<float> white =
        sig::multisine(kRate, kPeriod, 0.01, [](double f) { return f >= 10 ? 1.0 : 0.0; });
    for (BandResolution r :
         {BandResolution::Octave, BandResolution::Third, BandResolution::Sixth}) {
        SCOPED_TRACE("white " + std::string(resolutionName(r)));
        const std::vector<float> levels = leqAfterSettling(r, white);
        const auto perOctave = std::size_t(bandsPerOctave(r));
        for (std::size_t i = 0; i + perOctave < levels.size(); ++i)
            EXPECT_NEAR(levels[i + perOctave] - levels[i], 10 * std::log10(2.0), 0.5)
                << rtaBands(r)[i].centre << " Hz";
    }

    // 100 Hz to 5 kHz: well inside the bank's range, so its skirts hold all of it.
    auto limited = [](double f) { return f >= 100 && f <= 5000 ? 1.0 : 0.0; };
    const std::vector<float> noise = sig::multisine(kRate, kPeriod, 0.01, limited);
    const std::vector<float> levels = leqAfterSettling(BandResolution::Third, noise);
    double sum = 0;
    for (float l : levels) sum += std::pow(10.0, l / 10);
    EXPECT_NEAR(10 * std::log10(sum), 10 * std::log10(0.01), 0.2);
}

// The narrowband view: a sine on a bin reads its level there through every window; half a bin
// off, lower by the window's scalloping loss, |W(1/2)| / |W(0)| of its transform (the published
// figures: rectangular 3.92 dB, Hann 1.42 dB, four-term Blackman-Harris 0.83 dB, flat top under
// 0.02 dB).
TEST(RtaAccuracyTest, NarrowbandToneLevelsThroughEachWindow) {
    struct Case {
        WindowKind window;
        double scallopingDb;
    };
    const Case cases[] = {{WindowKind::Rectangular, 3.92},
                          {WindowKind::Hann, 1.42},
                          {WindowKind::BlackmanHarris, 0.83},
                          {WindowKind::FlatTop, 0.0}};
    const double binHz = double(kRate) / double(NarrowbandAnalyzer::kDefaultSize);
    for (const Case& c : cases) {
        for (double offset : {0.0, 0.5}) {
            SCOPED_TRACE(std::string(windowName(c.window)) + " offset " + std::to_string(offset));
            RtaAnalysis rta(kRate, c.window);
            rta.setAveraging(Averaging::Leq);
            const double f = (170 + offset) * binHz;  // near 2 kHz
            const std::vector<float> x = sig::sine(f, 0.25, 0.4, kRate);
            std::size_t at = 0;
            feed(rta, x, rta.settlingSeconds(), at);
            rta.reset();
            feed(rta, x, 0.3, at);
            std::size_t band = 0;
            for (std::size_t i = 0; i < rta.bands().size(); ++i)
                if (rta.bands()[i].lower <= f) band = i;
            const double want = sig::sineLevel(0.25) - (offset > 0 ? c.scallopingDb : 0.0);
            EXPECT_NEAR(rta.levels()[band], want, 0.05) << rta.bands()[band].centre << " Hz";
        }
    }
}

}  // namespace
}  // namespace stagehand::rta
