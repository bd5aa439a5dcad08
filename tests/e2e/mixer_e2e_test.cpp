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
