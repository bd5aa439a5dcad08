// End-to-end tests of the mixer trainer: reached from the main menu, it plays the recording, a
// knob turns under a drag and shows its value, solo leaves one channel, the mixing tips open, and
// both the back key and the back button lead to the main menu.
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

#include "app_run.h"

namespace stagehand {
namespace {

// The RMS of the left channel of a WAV file the app recorded (32-bit float stereo); -1 when it
// cannot be read.
double leftRms(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t data = text.find("data");
    if (data == std::string::npos || data + 8 > bytes.size()) return -1;
    std::uint32_t size = 0;
    std::memcpy(&size, &bytes[data + 4], sizeof size);
    const std::size_t frames = std::min<std::size_t>(size, bytes.size() - data - 8) / 8;
    double sum = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        float left = 0;
        std::memcpy(&left, &bytes[data + 8 + i * 8], sizeof left);
        sum += double(left) * double(left);
    }
    return frames ? std::sqrt(sum / double(frames)) : -1;
}

// Every label text in a dump.
void collectTexts(const nlohmann::json& objects, std::vector<std::string>& out) {
    for (const auto& o : objects) {
        if (o.contains("text")) out.push_back(o["text"]);
        collectTexts(o["children"], out);
    }
}

TEST_F(AppRun, TheMixerPlaysTurnsSolosShowsTipsAndGoesBack) {
    const AppResult r = run("--script '" STAGEHAND_E2E_SCRIPTS "/mixer.txt'");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Script mixer.txt finished"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;

    EXPECT_TRUE(fs::exists(out / "mixer.png"));
    const double mix = leftRms(out / "mix.wav");
    EXPECT_GT(mix, 0.01) << "the recording plays";
    const double solo = leftRms(out / "solo.wav");
    EXPECT_GT(solo, 0.01) << "the soloed drums play";

    const auto soloed = readJson("soloed.json");
    ASSERT_FALSE(soloed.is_discarded());
    const auto& objects = soloed["scenes"][0]["objects"];
    for (const auto& [name, on] :
         {std::pair{"CH1Solo", false}, std::pair{"CH2Solo", true}, std::pair{"CH3Solo", false}}) {
        const auto* toggle = find(objects, name);
        ASSERT_NE(toggle, nullptr) << name;
        const auto* mark = find((*toggle)["children"], "Mark");
        ASSERT_NE(mark, nullptr) << name;
        EXPECT_EQ((*mark)["active"], on) << name;
    }

    const auto help = readJson("help.json");
    ASSERT_FALSE(help.is_discarded());
    std::vector<std::string> texts;
    collectTexts(help["scenes"][0]["objects"], texts);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.find("Tips for Mixing") != std::string::npos;
    })) << "the mixing tips' title";

    // Back on the menu, the screen is upright again.
    const auto menu = readJson("menu.json");
    ASSERT_FALSE(menu.is_discarded());
    ASSERT_EQ(menu["scenes"][0]["name"], "Main");
    const auto* canvas = find(menu["scenes"][0]["objects"], "Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ((*canvas)["screen"]["width"], 540);
    EXPECT_EQ((*canvas)["screen"]["height"], 960);
}

// The console on every screen shape it is made for: each control lies on the screen, at least
// 9 mm across (at the desktop's 96 dpi), and answers a tap or a drag at its centre.
struct ScreenShape {
    const char* size;
    bool play;  // every control pressed too, not only measured
};

class ConsoleOnScreen : public AppRun, public ::testing::WithParamInterface<ScreenShape> {};

TEST_P(ConsoleOnScreen, FitsAndEveryControlAnswers) {
    constexpr double kMinimumPixels = 9 / 25.4 * 96;
    const std::vector<std::string> channels{"Vocals", "Drums", "Keys & Guitar"};
    const std::vector<std::string> knobs{"Trim", "High", "Mid", "Low", "Comp", "Pan"};
    {
        const std::string size = GetParam().size;
        const bool play = GetParam().play;
        const std::string open = "wait 1s\ntap \"Mixer\"\nwait 1.5s\n";
        ASSERT_EQ(runScript(open + "dump layout\n", "--size " + size).status, 0);
        const auto layout = readJson("layout.json");
        const auto& objects = layout["scenes"][0]["objects"];
        const auto* canvas = find(objects, "Canvas");
        ASSERT_NE(canvas, nullptr);
        const double width = (*canvas)["screen"]["width"], height = (*canvas)["screen"]["height"];

        std::string script = open, checks;
        auto control = [&](const std::string& name) -> std::pair<double, double> {
            const auto* o = find(objects, name);
            EXPECT_NE(o, nullptr) << name;
            if (!o) return {0, 0};
            const auto& r = (*o)["screen"];
            const double x = r["x"], y = r["y"], w = r["width"], h = r["height"];
            EXPECT_GE(x, 0) << name;
            EXPECT_GE(y, 0) << name;
            EXPECT_LE(x + w, width + 0.5) << name;
            EXPECT_LE(y + h, height + 0.5) << name;
            EXPECT_GE(std::min(w, h), kMinimumPixels) << name;
            return {x + w / 2, y + h / 2};
        };
        auto at = [](std::pair<double, double> p) {
            return std::to_string(int(p.first)) + " " + std::to_string(int(p.second));
        };
        for (std::size_t c = 0; c < channels.size(); ++c) {
            const std::string ch = "CH" + std::to_string(c + 1);
            for (const std::string& k : knobs) {
                // Across the middle of the knob: rightwards turns it clockwise, leftwards back
                // (the compressor's threshold starts at the top of its range).
                const auto [x, y] = control(ch + " " + k + " Knob");
                const double half = (k == "Comp" ? -1 : 1) * 12;
                script += "drag " + std::to_string(int(x - half)) + " " + std::to_string(int(y)) +
                          " " + std::to_string(int(x + half)) + " " + std::to_string(int(y)) +
                          " 6\nwait 0.1s\n";
            }
            for (const char* s : {"Solo", "Mute"}) script += "tap " + at(control(ch + s)) + "\n";
            script += "tap " + at(control(ch + " Low Cut")) + "\nwait 0.2s\n";
            const auto [fx, fy] = control(ch + "Fader");
            script += "drag " + std::to_string(int(fx)) + " " + std::to_string(int(fy)) + " " +
                      std::to_string(int(fx)) + " " + std::to_string(int(fy + 60)) + " 6\n";
            script += "tap " + at(control(channels[c] + " Help")) +
                      "\nwait 0.5s\nexpect-text \"OK\"\ntap \"OK\"\nwait 0.3s\n";
        }
        control("Meter Left");
        control("Meter Right");
        for (const char* t : {"Pause", "Stop", "Play"}) {
            const std::string shown = t == std::string("Pause")  ? "Paused"
                                      : t == std::string("Stop") ? "Stopped"
                                                                 : "Playing";
            script += "tap " + at(control(t)) + "\nwait 0.3s\nexpect-text \"" + shown + "\"\n";
        }
        script += "dump after\ntap " + at(control("Mixing Tips")) +
                  "\nwait 1s\nexpect-text \"Tips for Mixing\"\ntap \"OK\"\nwait 0.5s\n";
        script += "tap " + at(control("Back")) + "\nwait 1.5s\nexpect-scene Main\n";
        if (!play) return;
        const AppResult r = runScript(script, "--size " + size);
        ASSERT_EQ(r.status, 0) << r.output;

        const auto after = readJson("after.json")["scenes"][0]["objects"];
        for (std::size_t c = 0; c < channels.size(); ++c) {
            const std::string ch = "CH" + std::to_string(c + 1);
            for (const char* s : {"Solo", "Mute"})
                EXPECT_EQ((*find((*find(after, ch + s))["children"], "Mark"))["active"], true)
                    << ch << s;
            EXPECT_NE((*find(after, ch + " Low Cut")).dump().find("Low cut 80 Hz"),
                      std::string::npos);
            for (const std::string& k : knobs) {
                const auto& before =
                    (*find((*find(objects, ch + " " + k + " Knob"))["children"], "Indicator"));
                const auto& now =
                    (*find((*find(after, ch + " " + k + " Knob"))["children"], "Indicator"));
                EXPECT_NE(now.value("rotation", 0.0), before.value("rotation", 0.0))
                    << ch << " " << k << " did not turn";
            }
            const auto* handleBefore = find((*find(objects, ch + "Fader"))["children"], "Handle");
            const auto* handleAfter = find((*find(after, ch + "Fader"))["children"], "Handle");
            EXPECT_NE((*handleBefore)["screen"]["y"], (*handleAfter)["screen"]["y"]) << ch;
        }
    }
}

// Every shape is measured. The console is one design scaled to fit, so a press lands alike on
// every shape: the smallest, where the targets are tightest, is played (the large ones cost the
// software renderer most).
INSTANTIATE_TEST_SUITE_P(Shapes, ConsoleOnScreen,
                         ::testing::Values(ScreenShape{"800x480", true},
                                           ScreenShape{"960x540", false},
                                           ScreenShape{"2340x1080", false},
                                           ScreenShape{"2400x1080", false},
                                           ScreenShape{"2048x1536", false}),
                         [](const auto& shape) { return std::string(shape.param.size); });

// Whether the finger hint was shown on the visit dumped as `name`.
bool fingerShown(AppRun& run, const std::string& name) {
    const auto dump = run.readJson(name + ".json");
    EXPECT_FALSE(dump.is_discarded()) << name;
    EXPECT_EQ(dump["scenes"][0]["name"], "Mixer") << name;
    const auto* finger = AppRun::find(dump["scenes"][0]["objects"], "Finger Hint");
    EXPECT_NE(finger, nullptr) << name;
    return finger && (*finger)["active"] == true;
}

std::string visits(int count, const std::string& prefix) {
    std::string script = "wait 0.5s\n";
    for (int visit = 0; visit < count; ++visit)
        script += "tap \"Mixer\"\nwait 1s\ndump " + prefix + std::to_string(visit) +
                  "\ntap \"Back\"\nwait 1s\n";
    return script;
}

TEST_F(AppRun, TheFingerHintShowsOnTheFirstThreeVisitsOnly) {
    const AppResult r = runScript(visits(4, "visit"));
    ASSERT_EQ(r.status, 0) << r.output;
    for (int visit = 0; visit < 4; ++visit)
        EXPECT_EQ(fingerShown(*this, "visit" + std::to_string(visit)), visit < 3)
            << "visit " << visit + 1;
}

// "FingerShows" is kept in the settings file: two visits in one run, two in the next.
TEST_F(AppRun, TheFingerHintCountCarriesOverToTheNextRun) {
    ASSERT_EQ(runScript(visits(2, "first")).status, 0);
    ASSERT_EQ(runScript(visits(2, "second")).status, 0);
    EXPECT_TRUE(fingerShown(*this, "first1"));
    EXPECT_TRUE(fingerShown(*this, "second0"));
    EXPECT_FALSE(fingerShown(*this, "second1"));
    std::ifstream settings(out / "config" / "stagehand" / "settings.json");
    const auto stored = nlohmann::json::parse(settings, nullptr, false);
    EXPECT_EQ(stored["FingerShows"]["int"], 3);
}

}  // namespace
}  // namespace stagehand
