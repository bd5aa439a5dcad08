// End-to-end: `stagehand profile record` turns a sound file into a recorded spectrum profile,
// keeps the profile's settings, shows its progress, and refuses unreadable input clearly.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app_run.h"
#include "engine/audio/sound_file.h"

namespace stagehand {
namespace {

// Runs in the harness's own output folder, `out`.
class ProfileCommand : public AppRun {
  protected:
    // The command runs without a display and with SDL's dummy audio driver, so it needs neither a
    // screen nor a sound card. Error output is merged into the normal output, which lets one
    // search cover both. The arguments are pasted into a shell line, so callers put paths in
    // single quotes.
    AppResult record(const std::string& arguments) {
        return runCommand(
            "env -u DISPLAY SDL_AUDIODRIVER=dummy timeout -s KILL 60 '" STAGEHAND_BINARY
            "' profile record " +
            arguments + " 2>&1");
    }
    // One second of a mono 1 kHz sine of amplitude 0.5 at 48 kHz.
    fs::path sineFile() {
        std::vector<float> s(48000);
        // At 48 samples a cycle, sample 12 falls on sin(pi/2), so the wave reaches its full 0.5.
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 1000.0 * double(i) / 48000));
        const fs::path file = out / "sine.wav";
        // EXPECT is used because an ASSERT cannot return from a function that yields a path.
        EXPECT_TRUE(writeWavFile(file, s, 1, 48000));
        return file;
    }
};

TEST_F(ProfileCommand, RecordsTheBandPeaksOfAFile) {
    // Ten seconds are asked of a one-second file: the recording ends with the file, and the
    // progress line's total is 1.0 s. The profile is named without an extension and is read back
    // as Sine.json.
    const AppResult r = record("--input '" + sineFile().string() + "' --profile '" +
                               (out / "Sine").string() + "' --seconds 10");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Recording   1.0 / 1.0 s"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Recorded 1.0 s into"), std::string::npos) << r.output;

    const auto profile = readJson("Sine.json");
    ASSERT_FALSE(profile.is_discarded());
    EXPECT_EQ(profile["hash"], 5278144);  // recorded with the default settings
    EXPECT_NEAR(profile["peak"].get<float>(), 0.33f, 0.03f);
    // One-third octaves: 1 kHz is band 17 of 30, so the curve peaks there.
    const auto& peaks = profile["peaks"];
    ASSERT_EQ(peaks.size(), 30u);
    std::size_t loudest = 0;
    // The strict comparison keeps the lowest band on a tie.
    for (std::size_t i = 0; i < peaks.size(); ++i)
        if (peaks[i].get<float>() > peaks[loudest].get<float>()) loudest = i;
    // One band of leeway: 16, 17 and 18 pass, counted from 0.
    EXPECT_NEAR(double(loudest), 17.0, 1.0);
    EXPECT_LT(peaks[0].get<float>(), 0.01f);
}

TEST_F(ProfileCommand, KeepsTheSettingsOfAnExistingProfile) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command reads it.
    std::ofstream(out / "Loud.json") << R"({"fftWindow": "Blackman", "amplitudeMode": "Decibel"})";
    const AppResult r = record("--input '" + sineFile().string() + "' --profile '" +
                               (out / "Loud.json").string() + "' --seconds 0.5 --bands OneOctave");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto profile = readJson("Loud.json");
    EXPECT_EQ(profile["fftWindow"], "Blackman");
    EXPECT_EQ(profile["amplitudeMode"], "Decibel");
    // The window, the amplitude mode and the band choice differ from the first test's run, so the
    // hash must be set yet differ from the one found there.
    EXPECT_NE(profile["hash"], 0);
    EXPECT_NE(profile["hash"], 5278144);
}

TEST_F(ProfileCommand, RefusesInputItCannotReadAndBadCommandLines) {
    std::ofstream(out / "noise.wav") << "not a sound file";
    const std::string sine = sineFile().string();
    const auto sineSize = fs::file_size(sine);
    fs::create_symlink("/dev/null", out / "null.json");
    fs::create_directory(out / "F.json");
    struct Case {
        std::string arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"--input '" + (out / "noise.wav").string() + "' --profile '" + (out / "P").string() + "'",
         1, "cannot read the input"},
        {"--input '" + (out / "missing.wav").string() + "' --profile '" + (out / "P").string() +
             "'",
         1, "cannot read the input"},
        {"--input x", 2, "--input and --profile are needed"},
        {"--input x --profile y --seconds soon", 2, "--seconds needs"},
        // The profile never replaces its input or anything but a regular file.
        {"--input '" + sine + "' --profile '" + sine + "'", 2, "is the file being read"},
        {"--input '" + sine + "' --profile '" + (out / "null.json").string() + "'", 2,
         "null.json' is a device"},
        {"--input '" + sine + "' --profile '" + (out / "F.json").string() + "'", 2, "is a folder"},
        {"--input '" + sine + "' --profile '" + (out / "none" / "P.json").string() + "'", 2,
         "does not exist"},
        // A microphone that cannot be had: none asked for, a silent stand-in, a bad one.
        {"--input mic --profile '" + (out / "P").string() + "' --mic none", 1,
         "no microphone to record from"},
        {"--input mic --profile '" + (out / "P").string() + "' --audio offline", 1,
         "no microphone to record from"},
        {"--input mic --profile '" + (out / "P").string() + "' --mic bogus:1", 2,
         "--mic bogus:1: unknown kind"},
    };
    for (const Case& c : cases) {
        const AppResult r = record(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    EXPECT_FALSE(fs::exists(out / "P.json"));
    EXPECT_EQ(fs::file_size(sine), sineSize);
}

}  // namespace
}  // namespace stagehand
