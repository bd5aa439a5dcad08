// Spectrum queries: each window's peak lands on the sine's bin with the window's sidelobe level,
// the scaling reads a sine's amplitude whatever the size, and bad queries are refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/spectrum_analyzer.h"
#include "offline_audio.h"

namespace stagehand::testing {
namespace {

// A sine of `bins` (fractional) cycles per 2N samples.
std::vector<float> sineAtBin(double bin, std::size_t bins, float amplitude = 1.0f) {
    const std::size_t size = 2 * bins;
    std::vector<float> s(size);
    for (std::size_t n = 0; n < size; ++n)
        s[n] = amplitude * float(std::sin(2.0 * std::numbers::pi * bin * double(n) / double(size)));
    return s;
}

struct WindowCase {
    SpectrumWindow window;
    double mainLobeHalfWidth;  // bins from the peak to the first null
    double sidelobeDb;         // highest sidelobe relative to the peak
};

const WindowCase kWindows[] = {
    {SpectrumWindow::Rectangular, 1, -13.26}, {SpectrumWindow::Triangle, 2, -26.52},
    {SpectrumWindow::Hamming, 2, -42.68},     {SpectrumWindow::Hanning, 2, -31.47},
    {SpectrumWindow::Blackman, 3, -58.11},    {SpectrumWindow::BlackmanHarris, 4, -92.01},
};

TEST(Spectrum, EachWindowPeaksAtTheSinesBinWithItsSidelobeLevel) {
    constexpr std::size_t kBins = 1024;
    constexpr double kCentre = 256;
    SpectrumAnalyzer analyzer;
    std::vector<float> bins(kBins);
    for (const WindowCase& w : kWindows) {
        SCOPED_TRACE(std::string(windowName(w.window)));
        analyzer.computeFromSamples(sineAtBin(kCentre, kBins), bins, w.window);
        const auto peak = std::max_element(bins.begin(), bins.end());
        EXPECT_EQ(peak - bins.begin(), std::ptrdiff_t(kCentre));
        EXPECT_NEAR(*peak, 1.0f, 1e-4f);

        // Slide the sine across one bin: the bins outside the main lobe sample every sidelobe.
        double highest = 0;
        for (int step = 0; step < 32; ++step) {
            const double at = kCentre + step / 32.0;
            analyzer.computeFromSamples(sineAtBin(at, kBins), bins, w.window);
            for (std::size_t k = 0; k < kBins; ++k)
                if (std::fabs(double(k) - at) >= w.mainLobeHalfWidth)
                    highest = std::max(highest, double(bins[k]));
        }
        EXPECT_NEAR(decibels(highest), w.sidelobeDb, 1.0);
    }
}

TEST(Spectrum, AFullScaleSineOnABinReadsOneWhateverTheSize) {
    SpectrumAnalyzer analyzer;
    for (std::size_t n = SpectrumAnalyzer::kMinBins; n <= SpectrumAnalyzer::kMaxBins; n *= 2) {
        std::vector<float> bins(n);
        for (const WindowCase& w : kWindows) {
            analyzer.computeFromSamples(sineAtBin(double(n) / 4, n), bins, w.window);
            EXPECT_NEAR(bins[n / 4], 1.0f, 2e-3f) << n << " bins, " << windowName(w.window);
        }
        // Half scale reads half.
        analyzer.computeFromSamples(sineAtBin(double(n) / 8, n, 0.5f), bins,
                                    SpectrumWindow::BlackmanHarris);
        EXPECT_NEAR(bins[n / 8], 0.5f, 1e-3f) << n;
    }
}

TEST(Spectrum, BadQueriesAreRefusedOnceLoggedAndReadZero) {
    LogCapture logs;
    SpectrumAnalyzer analyzer;
    for (std::size_t n : {0u, 32u, 100u, 16384u}) {
        std::vector<float> bins(n, 5.0f);
        EXPECT_FALSE(analyzer.computeFromSamples(sineAtBin(4, 64), bins, SpectrumWindow::Hanning));
        EXPECT_TRUE(std::all_of(bins.begin(), bins.end(), [](float x) { return x == 0; }));
    }
    EXPECT_EQ(logs.count("Spectrum query refused"), 4u);
    std::vector<float> bins(100);
    analyzer.computeFromSamples(sineAtBin(4, 64), bins, SpectrumWindow::Hanning);
    EXPECT_EQ(logs.count("Spectrum query refused"), 4u);  // not again for the same size

    realtime::SampleTap tap;
    std::vector<float> good(64);
    EXPECT_FALSE(analyzer.compute(tap, 2, good, SpectrumWindow::Hanning));
    EXPECT_EQ(logs.count("Spectrum query refused"), 5u);
}

TEST(Spectrum, OfASourcesOutputAndOfTheListener) {
    OfflineAudio audio;
    // 1500 Hz at 48 kHz is bin 64 of 1024.
    auto& s = audio.source(sineClip(1500, 0.5f, 48000));
    s.setPan(-1);
    s.setLoop(true);
    s.play();
    audio.frames(8);
    std::vector<float> bins(1024);
    ASSERT_TRUE(s.spectrum(bins, 0, SpectrumWindow::BlackmanHarris));
    EXPECT_EQ(std::max_element(bins.begin(), bins.end()) - bins.begin(), 64);
    EXPECT_NEAR(bins[64], 0.5f, 1e-3f);
    // Nothing on the right: panned hard left.
    s.spectrum(bins, 1, SpectrumWindow::BlackmanHarris);
    EXPECT_LT(*std::max_element(bins.begin(), bins.end()), 1e-6f);

    ASSERT_TRUE(audio.system->listener().spectrum(bins, 0, SpectrumWindow::Hamming));
    EXPECT_NEAR(bins[64], 0.5f, 1e-3f);
    EXPECT_EQ(audio.system->listener().sampleRate(), 48000);
}

}  // namespace
}  // namespace stagehand::testing
