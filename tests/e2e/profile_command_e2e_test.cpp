// End-to-end: `stagehand profile record` turns a sound file into a recorded spectrum profile,
// keeps the profile's settings, shows its progress, and refuses unreadable input clearly.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/sound_file.h"

namespace stagehand {
namespace {

namespace fs = std::filesystem;

class ProfileCommand : public ::testing::Test {
  protected:
    ProfileCommand() {
        dir = fs::temp_directory_path() / ("stagehand-profile-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ProfileCommand() override { fs::remove_all(dir); }

    struct Result {
        int status = -1;
        std::string output;
    };
    Result record(const std::string& arguments) {
        const std::string command =
            "env -u DISPLAY SDL_AUDIODRIVER=dummy timeout -s KILL 60 '" STAGEHAND_BINARY
            "' profile record " +
            arguments + " 2>&1";
        Result r;
        FILE* pipe = ::popen(command.c_str(), "r");
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            r.output.append(buffer, n);
        const int raw = ::pclose(pipe);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return r;
    }
    // One second of a mono 1 kHz sine of amplitude 0.5 at 48 kHz.
    fs::path sineFile() {
        std::vector<float> s(48000);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 1000.0 * double(i) / 48000));
        const fs::path file = dir / "sine.wav";
        EXPECT_TRUE(writeWavFile(file, s, 1, 48000));
        return file;
    }
    nlohmann::json readJson(const fs::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in, nullptr, false);
    }
    fs::path dir;
};

TEST_F(ProfileCommand, RecordsTheBandPeaksOfAFile) {
    const Result r = record("--input '" + sineFile().string() + "' --profile '" +
                            (dir / "Sine").string() + "' --seconds 10");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Recording   1.0 / 1.0 s"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Recorded 1.0 s into"), std::string::npos) << r.output;

    const auto profile = readJson(dir / "Sine.json");
    ASSERT_FALSE(profile.is_discarded());
    EXPECT_EQ(profile["hash"], 5278144);  // recorded with the default settings
    EXPECT_NEAR(profile["peak"].get<float>(), 0.33f, 0.03f);
    // One-third octaves: 1 kHz is band 17 of 30, so the curve peaks there.
    const auto& peaks = profile["peaks"];
    ASSERT_EQ(peaks.size(), 30u);
    std::size_t loudest = 0;
    for (std::size_t i = 0; i < peaks.size(); ++i)
        if (peaks[i].get<float>() > peaks[loudest].get<float>()) loudest = i;
    EXPECT_NEAR(double(loudest), 17.0, 1.0);
    EXPECT_LT(peaks[0].get<float>(), 0.01f);
}

TEST_F(ProfileCommand, KeepsTheSettingsOfAnExistingProfile) {
    std::ofstream(dir / "Loud.json") << R"({"fftWindow": "Blackman", "amplitudeMode": "Decibel"})";
    const Result r = record("--input '" + sineFile().string() + "' --profile '" +
                            (dir / "Loud.json").string() + "' --seconds 0.5 --bands OneOctave");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto profile = readJson(dir / "Loud.json");
    EXPECT_EQ(profile["fftWindow"], "Blackman");
    EXPECT_EQ(profile["amplitudeMode"], "Decibel");
    EXPECT_NE(profile["hash"], 0);
    EXPECT_NE(profile["hash"], 5278144);
}

TEST_F(ProfileCommand, RefusesInputItCannotReadAndBadCommandLines) {
    std::ofstream(dir / "noise.wav") << "not a sound file";
    struct Case {
        std::string arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"--input '" + (dir / "noise.wav").string() + "' --profile '" + (dir / "P").string() + "'",
         1, "cannot read the input"},
        {"--input '" + (dir / "missing.wav").string() + "' --profile '" + (dir / "P").string() +
             "'",
         1, "cannot read the input"},
        {"--input x", 2, "--input and --profile are needed"},
        {"--input x --profile y --seconds soon", 2, "--seconds needs"},
    };
    for (const Case& c : cases) {
        const Result r = record(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    EXPECT_FALSE(fs::exists(dir / "P.json"));
}

}  // namespace
}  // namespace stagehand
