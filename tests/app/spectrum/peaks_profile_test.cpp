// The profile record: its settings hash, the resampling of its curve, and its stored JSON form.
#include "app/spectrum/peaks_profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/signal/spline.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace stagehand::testing {
namespace {

TEST(PeaksProfileTest, HashOfTheSettings) {
    struct Case {
        SpectrumWindow window;
        std::int32_t samples;
        AmplitudeMode mode;
        std::int32_t hash;
    };
    // 961 S(window) + 31 S(samples) + S(mode) + 506447, S = length × sum of code units.
    const Case cases[] = {
        {SpectrumWindow::Hamming, 2048, AmplitudeMode::Linear, 5278144},
        {SpectrumWindow::Hamming, 2048, AmplitudeMode::Decibel, 5279286},
        {SpectrumWindow::Hamming, 1024, AmplitudeMode::Linear, 5277276},
        {SpectrumWindow::BlackmanHarris, 2048, AmplitudeMode::Linear, 19505749},
        {SpectrumWindow::Rectangular, 8192, AmplitudeMode::Decibel, 12630719},
        // A negative size keeps its sign in the text.
        {SpectrumWindow::Hanning, -123456789, AmplitudeMode::Linear, 5427874},
    };
    // For Hamming, 2048 and Linear the sums are 7 × 705 = 4935, 4 × 206 = 824 and 6 × 603 = 3618,
    // so the hash is 4742535 + 25544 + 3618 + 506447 = 5278144. The text and case of the names
    // count, so renaming a window or mode would make stored recordings dirty.
    for (const Case& c : cases) {
        PeaksProfile p;
        p.fftWindow = c.window;
        p.fftSamples = c.samples;
        p.amplitudeMode = c.mode;
        EXPECT_EQ(p.GetHashCode(), c.hash) << windowName(c.window) << " " << c.samples;
    }
}

TEST(PeaksProfileTest, ANewProfileIsDirtyAndARecordingCleansIt) {
    PeaksProfile p;
    // Zero stands for no recording. The default settings hash to 5278144, so the two differ and
    // the profile is dirty.
    EXPECT_EQ(p.hash, 0);
    EXPECT_TRUE(p.isDirty());
    ASSERT_EQ(p.peaks.size(), 30u);
    for (float v : p.peaks) EXPECT_FLOAT_EQ(v, 0.001f);

    // Recording stores the hash of the current settings, here the defaults. The peak is passed in
    // and not derived from the curve.
    p.SetPeaks(std::vector<float>{0.2f, 0.4f, 0.3f}, 0.4f);
    EXPECT_EQ(p.hash, 5278144);
    EXPECT_FALSE(p.isDirty());
    EXPECT_FLOAT_EQ(p.peak, 0.4f);
    // The settings now hash to 5279286 while the stored hash stays at 5278144.
    p.amplitudeMode = AmplitudeMode::Decibel;
    EXPECT_TRUE(p.isDirty());
    p.ResetPeaks();
    EXPECT_EQ(p.hash, 0);
    EXPECT_FLOAT_EQ(p.peak, 0.001f);
}

TEST(PeaksProfileTest, CurvesAreResampledAlongASpline) {
    PeaksProfile p;
    const std::vector<float> seven{0.1f, 0.5f, 0.2f, 0.9f, 0.3f, 0.6f, 0.4f};
    p.SetPeaks(seven, 0.9f);
    ASSERT_EQ(p.peaks.size(), 30u);
    // Entry i is read at i / 29, so the first and last entries fall exactly on the ends of the
    // recorded curve.
    for (int i = 0; i < 30; ++i)
        EXPECT_FLOAT_EQ(p.peaks[std::size_t(i)],
                        Spline::Tween(float(i) / 29, seven, false, InterpolationMode::Curve));

    // Into 7 bands: the stored curve at 0, 1/6, ..., 1, which gives the recorded values back
    // at its ends.
    std::vector<float> bands(7);
    float peak = 0;
    p.GetPeaks(bands, peak);
    EXPECT_FLOAT_EQ(peak, 0.9f);
    // The bands are read from the 30 stored points and not from the seven recorded values, so the
    // inner bands may differ a little from the recording.
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(bands[std::size_t(i)],
                        Spline::Tween(float(i) / 6, p.peaks, false, InterpolationMode::Curve));
    EXPECT_FLOAT_EQ(bands.front(), 0.1f);
    EXPECT_FLOAT_EQ(bands.back(), 0.4f);

    // Into one band (or none): unchanged, but the peak still comes back.
    std::vector<float> one{7.0f};
    // Cleared so that the 0.9 below can only come from this call.
    peak = 0;
    p.GetPeaks(one, peak);
    EXPECT_EQ(one[0], 7.0f);
    EXPECT_FLOAT_EQ(peak, 0.9f);
    std::vector<float> none;
    // Nothing is checked afterwards; the call just has to cope with an empty vector.
    p.GetPeaks(none, peak);
}

// Gives each test an empty resource root on disk. Named profiles are shared through a cache that
// outlives a test, so it is emptied before and after; otherwise a profile read by one test could
// answer for the next.
class PeaksProfileFileTest : public ::testing::Test {
  protected:
    PeaksProfileFileTest() {
        // The process id keeps test programs that run at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("stagehand-profiles-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Profiles");
        resources::setRoot(dir);
        PeaksProfile::forgetNamed();
    }
    ~PeaksProfileFileTest() override {
        PeaksProfile::forgetNamed();
        std::filesystem::remove_all(dir);
    }
    // The name has no extension: write("List", ...) makes the file that named("Profiles/List")
    // reads.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / "Profiles" / (name + ".json")) << text;
    }
    std::filesystem::path dir;
    LogCapture logs;
};

TEST_F(PeaksProfileFileTest, SavedProfilesReadBackAndAreShared) {
    PeaksProfile p;
    p.fftWindow = SpectrumWindow::Blackman;
    p.fftSamples = 4096;
    p.amplitudeMode = AmplitudeMode::Decibel;
    p.SetPeaks(std::vector<float>{0.25f, 0.5f}, 0.5f);
    std::string error;
    ASSERT_TRUE(p.save(dir / "Profiles" / "Loud.json", &error)) << error;
    // No temporary file stays beside the saved one.
    EXPECT_FALSE(std::filesystem::exists(dir / "Profiles" / "Loud.json.tmp"));

    auto loaded = PeaksProfile::named("Profiles/Loud");
    EXPECT_EQ(loaded->fftWindow, SpectrumWindow::Blackman);
    EXPECT_EQ(loaded->fftSamples, 4096);
    EXPECT_EQ(loaded->amplitudeMode, AmplitudeMode::Decibel);
    // Compared exactly, so the JSON text must keep every float to its last bit.
    EXPECT_EQ(loaded->peaks, p.peaks);
    EXPECT_EQ(loaded->hash, p.hash);
    EXPECT_FALSE(loaded->isDirty());
    // This compares pointers: a second lookup returns the same object, so a change made through
    // one holder is seen by the others.
    EXPECT_EQ(PeaksProfile::named("Profiles/Loud"), loaded);
    EXPECT_EQ(logs.count(LogLevel::Warning), 0u);
}

TEST_F(PeaksProfileFileTest, BadFilesGiveTheDefaultProfileAndALogLine) {
    // Each text breaks one thing: cut-off JSON, a list at the top, an unknown window, a size that
    // is no power of two, a number for the mode, too few peaks, a text among the peaks, and a hash
    // beyond 32 bits.
    const std::pair<const char*, const char*> cases[] = {
        {"Broken", "{\"fftSamples\": 2048,"},
        {"List", "[1, 2]"},
        {"Window", "{\"fftWindow\": \"Kaiser\"}"},
        {"Size", "{\"fftSamples\": 1000}"},
        {"Mode", "{\"amplitudeMode\": 1}"},
        {"Short", "{\"peaks\": [0.1, 0.2]}"},
        {"Texts", "{\"peaks\": [\"a\",1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]}"},
        {"Hash", "{\"hash\": 1e40}"},
    };
    for (const auto& [name, text] : cases) {
        write(name, text);
        // Cleared for each file, so the count of one below belongs to this file alone.
        logs.clear();
        auto p = PeaksProfile::named(std::string("Profiles/") + name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->fftSamples, 2048) << name;
        EXPECT_EQ(p->hash, 0) << name;
        EXPECT_EQ(p->peaks, std::vector<float>(30, 0.001f)) << name;
        EXPECT_EQ(logs.count(std::string("Error Reading: Profiles/") + name), 1u) << name;
    }
    logs.clear();
    auto missing = PeaksProfile::named("Profiles/Nowhere");
    // A missing file also gives default settings, whose hash is the first case of the hash test.
    EXPECT_EQ(missing->GetHashCode(), 5278144);
    EXPECT_TRUE(logs.contains("Error Reading: Profiles/Nowhere"));
}

TEST_F(PeaksProfileFileTest, TheShippedDefaultIsTheDefaultProfile) {
    // Replaces the temporary root. The cache is still empty here, so the lookup reads from the
    // shipped resources.
    resources::setRoot(STAGEHAND_RESOURCE_DIR);
    auto p = PeaksProfile::named("Profiles/Default");
    EXPECT_EQ(p->fftWindow, SpectrumWindow::Hamming);
    EXPECT_EQ(p->fftSamples, 2048);
    EXPECT_EQ(p->amplitudeMode, AmplitudeMode::Linear);
    EXPECT_EQ(p->peaks.size(), 30u);
    // The values above match those of the fallback profile too, so they alone don't show that the
    // file was read.
    EXPECT_EQ(logs.count(LogLevel::Warning), 0u);
}

}  // namespace
}  // namespace stagehand::testing
