// End-to-end tests of the list screens: the stagehand binary run headless with the scripts
// glossary.txt, tips.txt and checklist.txt (which open each screen from the main menu and check
// what shows), then their scene dumps read for what a script cannot see: how many entries were
// built, in which order, and what the progress ring and the tick box did. Each run is killed
// after 60 s at the latest.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/image.h"

namespace stagehand {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ListScreensRun : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("stagehand-lists-e2e-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder);
    }

    // Runs one of the scripts; true when it finished with status 0 (its output goes to `log`).
    bool play(const std::string& script) {
        const std::string command =
            "env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
            "XDG_RUNTIME_DIR='" +
            folder.string() + "' timeout -s KILL 60 '" STAGEHAND_BINARY "' --headless --out '" +
            folder.string() + "' --script '" STAGEHAND_E2E_SCRIPTS "/" + script + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return false;
        char chunk[4096];
        while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) log.append(chunk, n);
        const int status = ::pclose(pipe);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    json dump(const std::string& name) const {
        std::ifstream in(folder / (name + ".json"));
        return json::parse(in, nullptr, false);
    }
    // Every object of the dump with that name, depth first.
    static void collect(const json& objects, const std::string& name, std::vector<json>& out) {
        for (const json& o : objects) {
            if (o.value("name", "") == name) out.push_back(o);
            if (o.contains("children")) collect(o["children"], name, out);
        }
    }
    static std::vector<json> named(const json& dumped, const std::string& name) {
        std::vector<json> out;
        for (const json& scene : dumped["scenes"]) collect(scene["objects"], name, out);
        return out;
    }
    // The headings of the entries built from a template, in screen order.
    static std::vector<std::string> headings(const json& dumped, const std::string& entryName) {
        std::vector<std::string> out;
        for (const json& entry : named(dumped, entryName)) {
            std::vector<json> texts;
            collect(entry["children"], "Heading Text", texts);
            out.push_back(texts.empty() ? "" : texts[0].value("text", ""));
        }
        return out;
    }
    // The headings of a list resource, in the order of its file.
    static std::vector<std::string> fileHeadings(const std::string& resource) {
        std::ifstream in(fs::path(STAGEHAND_RESOURCE_DIR) / "JSON" / (resource + ".json"));
        std::vector<std::string> out;
        for (const json& e : json::parse(in)) out.push_back(e.at("heading").get<std::string>());
        return out;
    }
    void expectScreenshot(const std::string& name) const {
        std::string error;
        const auto shot = Image::loadPng(folder / (name + ".png"), &error);
        ASSERT_TRUE(shot) << error;
        EXPECT_EQ(shot->width(), 540);
        EXPECT_EQ(shot->height(), 960);
    }

    fs::path folder;
    std::string log;
};

TEST_F(ListScreensRun, TheGlossaryFillsOpensATermFiltersByALetterAndGoesBack) {
    ASSERT_TRUE(play("glossary.txt")) << log;
    const std::vector<std::string> file = fileHeadings("Glossary");
    const std::vector<std::string> filled = headings(dump("filled"), "ListItem");
    EXPECT_EQ(filled.size(), file.size());
    EXPECT_TRUE(std::is_permutation(filled.begin(), filled.end(), file.begin(), file.end()));

    std::vector<std::string> withP;
    for (const std::string& h : file)
        if (h.find('P') != std::string::npos) withP.push_back(h);
    const std::vector<std::string> letter = headings(dump("letter"), "ListItem");
    EXPECT_EQ(letter.size(), withP.size());
    EXPECT_TRUE(std::is_permutation(letter.begin(), letter.end(), withP.begin(), withP.end()));
    expectScreenshot("glossary");
}

TEST_F(ListScreensRun, TheTipsLoadBehindTheProgressRing) {
    ASSERT_TRUE(play("tips.txt")) << log;
    const json ring = dump("ring");
    ASSERT_EQ(ring["scenes"][0]["name"], "Main");
    const std::vector<json> rings = named(ring, "ProgressPrefabs/ProgressCircle");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0]["active"], true);
    std::vector<json> caption;
    collect(rings[0]["children"], "Loading", caption);
    ASSERT_EQ(caption.size(), 1u);
    EXPECT_EQ(caption[0]["text"], "Loading\u2026");
    EXPECT_EQ(headings(dump("tips"), "ListItem").size(), fileHeadings("Tips").size());
    expectScreenshot("tips");
}

TEST_F(ListScreensRun, TheChecklistKeepsTheOrderOfItsFileAndItsTicksCanBeSet) {
    ASSERT_TRUE(play("checklist.txt")) << log;
    EXPECT_EQ(headings(dump("steps"), "ChecklistItem"), fileHeadings("SoundCheckList"));
    const json ticked = dump("ticked");
    const std::vector<json> marks = named(ticked, "Mark");
    ASSERT_GE(marks.size(), 2u);
    EXPECT_EQ(marks[0]["active"], true);   // the first step's tick
    EXPECT_EQ(marks[1]["active"], false);  // the second step's
    expectScreenshot("checklist");
}

}  // namespace
}  // namespace stagehand
