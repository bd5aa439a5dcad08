// End-to-end: the system measurement screen opened from the main menu, headless, on a room
// microphone whose response the test builds (a known delay, a peaking filter and a decaying
// tail, written to a WAV file). The screen shows the delay of pink noise through the room and,
// after a sweep, the reverberation time of each octave band; without a microphone it says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "engine/audio/sound_file.h"
#include "known_room.h"

namespace stagehand {
namespace {

class SystemScreenRun : public AppRun {
  protected:
    SystemScreenRun() { recordFolderOpener(); }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::stringstream in(text);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

// The room microphone hears the output one offline buffer (512) and one convolution block (256)
// late; the screen shows the whole delay between output and microphone.
constexpr double kMicrophoneLagMs = (512 + 256) / 48.0;

TEST_F(SystemScreenRun, ShowsTheRoomsDelayAndDecay) {
    system::testing::RoomSpec spec;
    spec.tailDb = 0;
    spec.lengthSeconds = 1.5;
    const auto room = system::testing::knownRoom(spec);
    const fs::path file = out / "room.wav";
    ASSERT_TRUE(writeWavFile(file, std::vector<float>(room.begin(), room.end()), 1, 48000));
    const AppResult r =
        run("--script '" STAGEHAND_E2E_SCRIPTS "/system_screen.txt' --mic 'room:" + file.string() +
            ":-60'");
    ASSERT_EQ(r.status, 0) << r.output;

    const double expectedMs = spec.delaySeconds * 1000 + kMicrophoneLagMs;
    const std::string delay = dumpText("system-delay", "Delay");
    ASSERT_NE(delay.find(" ms"), std::string::npos) << delay;
    EXPECT_NEAR(std::stod(delay), expectedMs, 0.02) << delay;
    EXPECT_NE(dumpText("system-delay", "Delay Metres").find(" m"), std::string::npos);
    EXPECT_NE(dumpText("system-transfer", "Transfer Info").find("frames averaged"),
              std::string::npos);
    EXPECT_EQ(dumpText("system-applied", "Delay Info").rfind("In use: " + delay.substr(0, 5), 0),
              0u)
        << dumpText("system-applied", "Delay Info");

    // T30 of each band: 250 Hz to 4 kHz within 5 % of the tail's.
    const auto bands = lines(dumpText("system-impulse", "Decay Band"));
    const auto t30 = lines(dumpText("system-impulse", "Decay T30"));
    ASSERT_EQ(bands.size(), 8u) << dumpText("system-impulse", "Decay Band");
    ASSERT_EQ(t30.size(), bands.size());
    for (std::size_t i = 2; i <= 6; ++i) {
        SCOPED_TRACE(bands[i]);
        EXPECT_NEAR(std::stod(t30[i]), spec.decaySeconds, 0.05 * spec.decaySeconds);
    }

    // The export: the transfer function, the response and the screen, beside the meter's logs,
    // and that folder opened.
    const fs::path folder = out / "data" / "stagehand" / "measurements";
    std::vector<std::string> kinds;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().stem().string().rfind("system-", 0) == 0 && fs::file_size(entry) > 0)
            kinds.push_back(entry.path().extension().string());
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::string>{".csv", ".png", ".wav"}));
    std::ifstream opened(out / "opened");
    std::string count, openedFolder;
    std::getline(opened, count);
    std::getline(opened, openedFolder);
    EXPECT_EQ(fs::path(openedFolder), folder);
}

TEST_F(SystemScreenRun, WithoutAMicrophoneSaysSoAndNothingWaits) {
    const AppResult r =
        run("--script '" STAGEHAND_E2E_SCRIPTS "/system_screen_no_mic.txt' --mic none");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("System measurement: no microphone"), std::string::npos) << r.output;
}

struct Box {
    double x, y, width, height;
};

class SystemScreenShape : public SystemScreenRun,
                          public ::testing::WithParamInterface<const char*> {};

// Every control of the first view and the generator's row lies on the screen, none covers
// another, and each is large enough for a finger (9 mm at 96 dpi).
TEST_P(SystemScreenShape, FitsWithRoomForAFinger) {
    constexpr double kMinimumPixels = 9 / 25.4 * 96;
    ASSERT_EQ(runScript("wait 0.5s\ndump layout\n",
                        "--scene System --size " + std::string(GetParam()) + " --mic none")
                  .status,
              0);
    const auto layout = readJson("layout.json");
    const auto& objects = layout["scenes"][0]["objects"];
    const auto* canvas = find(objects, "Canvas");
    ASSERT_NE(canvas, nullptr);
    const double width = (*canvas)["screen"]["width"], height = (*canvas)["screen"]["height"];
    const auto box = [&](const std::string& name) -> Box {
        const auto* o = find(objects, name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return {0, 0, 0, 0};
        const auto& r = (*o)["screen"];
        return {r["x"], r["y"], r["width"], r["height"]};
    };
    const std::vector<std::string> buttons{
        "Back",      "View Transfer", "View Impulse", "View Delay", "Export",
        "Signal",    "Level Down",    "Level Up",     "Start",      "Mute",
        "Smoothing", "Averaging",     "Threshold"};
    std::vector<std::pair<std::string, Box>> placed;
    for (const std::string& name : buttons) placed.emplace_back(name, box(name));
    for (const char* name : {"Magnitude", "Phase", "Level", "Status"})
        placed.emplace_back(name, box(name));
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& [name, b] = placed[i];
        EXPECT_GE(b.x, -0.5) << name;
        EXPECT_GE(b.y, -0.5) << name;
        EXPECT_LE(b.x + b.width, width + 0.5) << name;
        EXPECT_LE(b.y + b.height, height + 0.5) << name;
        if (i < buttons.size()) {
            EXPECT_GE(std::min(b.width, b.height), kMinimumPixels) << name;
        }
        for (std::size_t j = 0; j < i; ++j) {
            const Box& o = placed[j].second;
            const bool apart = b.x + b.width <= o.x + 0.5 || o.x + o.width <= b.x + 0.5 ||
                               b.y + b.height <= o.y + 0.5 || o.y + o.height <= b.y + 0.5;
            EXPECT_TRUE(apart) << name << " covers " << placed[j].first;
        }
    }
}

// The smallest and the widest landscape screens, and a 4:3 tablet both ways.
INSTANTIATE_TEST_SUITE_P(Shapes, SystemScreenShape,
                         ::testing::Values("800x480", "2400x1080", "2048x1536", "1536x2048"));

}  // namespace
}  // namespace stagehand
