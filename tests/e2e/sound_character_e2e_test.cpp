// End-to-end: the sound character screen opened from the main menu, headless, with a stand-in
// microphone. The bar of the band holding the tone stands tallest in every band set, a higher
// sensitivity makes it taller, and the screen stays up without a microphone.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app_run.h"
#include "engine/render/image.h"

namespace stagehand {
namespace {

class SoundCharacterRun : public AppRun {
  protected:
    // Screen heights of the live bars in a dump, by name ("Bar 1k").
    std::map<std::string, float> barHeights(const std::string& dumpName) {
        std::map<std::string, float> heights;
        const auto dump = readJson(dumpName + ".json");
        for (const auto& scene : dump["scenes"]) collect(scene["objects"], heights);
        return heights;
    }
    static void collect(const nlohmann::json& objects, std::map<std::string, float>& heights) {
        for (const auto& o : objects) {
            const std::string name = o["name"].get<std::string>();
            if (name.rfind("Bar ", 0) == 0 && o["active"].get<bool>() && o.contains("screen"))
                heights[name] = o["screen"]["height"].get<float>();
            collect(o["children"], heights);
        }
    }
    static std::string tallest(const std::map<std::string, float>& heights) {
        std::string best;
        float h = -1;
        for (const auto& [name, height] : heights)
            if (height > h) best = name, h = height;
        return best;
    }
};

TEST_F(SoundCharacterRun, TheTonesBandStandsTallestInEveryBandSet) {
    const AppResult r =
        run("--script '" STAGEHAND_E2E_SCRIPTS "/sound_character.txt' --mic sine:1000:0.5");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("No microphone"), std::string::npos) << r.output;

    const struct {
        const char* dump;
        std::size_t bars;
    } sets[] = {{"sound-character-31", 31}, {"sound-character-10", 10}};
    for (const auto& s : sets) {
        const auto h = barHeights(s.dump);
        EXPECT_EQ(h.size(), s.bars) << s.dump;
        EXPECT_EQ(tallest(h), "Bar 1k") << s.dump;
        for (const auto& [name, height] : h) {
            if (name == "Bar 1k") continue;
            EXPECT_GT(h.at("Bar 1k"), 20 * height) << s.dump << " " << name;
        }
    }
    // The slider raised the display gain: the same tone, a taller bar.
    const float before = barHeights("sound-character-10").at("Bar 1k");
    const float after = barHeights("sound-character-sensitivity").at("Bar 1k");
    EXPECT_GT(after, 1.5f * before);

    std::string error;
    const auto shot = Image::loadPng(out / "sound-character.png", &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->width(), 540);
}

TEST_F(SoundCharacterRun, WithoutAMicrophoneTheScreenSaysSoAndStaysUp) {
    const AppResult r =
        run("--script '" STAGEHAND_E2E_SCRIPTS "/sound_character_no_mic.txt' --mic none");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto h = barHeights("sound-character-quiet");
    ASSERT_EQ(h.size(), 26u);
    for (const auto& [name, height] : h) EXPECT_LT(height, 1.0f) << name;
}

}  // namespace
}  // namespace stagehand
