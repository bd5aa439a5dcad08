// The state table, help pop-ups, the back-key rule, usage reports and gesture removal.
#include "app/navigation/state_selector.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "app_fixture.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/input/gestures/tap_recognizer.h"

namespace stagehand::testing {
namespace {

class StateSelectorTest : public AppTest {
  protected:
    StateSelectorTest() {
        // Stand-ins for the screens other parts of the app build.
        for (const char* name :
             {"list", "Checklist", "TipsList", "FFT", "Mixer", "SoundCharacter", "Soundcheck"})
            world.scenes().add(name, [](Scene& s) { s.createRoot("Screen"); });
        world.scenes().loadNow("Main");
        steps(1);
    }
    StateSelector& selector() { return *world.findComponent<StateSelector>(); }
    std::string loadedScene() { return world.scenes().loaded(0).name(); }
    MessageBox* openBox() { return world.findComponent<MessageBox>(); }
    std::vector<std::string> usageNames() {
        std::vector<std::string> names;
        std::ifstream in(dir() / "usage.jsonl");
        for (std::string line; std::getline(in, line);)
            names.push_back(nlohmann::json::parse(line).at("name"));
        return names;
    }
};

TEST_F(StateSelectorTest, EveryScreenRowWritesTheRecordAndLoadsItsScene) {
    struct Row {
        const char* state;
        const char* scene;
        const char* url;  // expected afterwards
        const char* title;
        const char* listType;
        bool sort;
    };
    // Rows without their own url/title/listType keep the previous row's.
    const Row rows[] = {
        {"About", "text", "Text/About", "About", nullptr, true},
        {"Feedback", "text", "Text/Feedback", "Feedback", nullptr, true},
        {"RepairGuide", "text", "Text/RepairGuide", "Repair Guide", nullptr, true},
        {"CableRepairGuide", "text", "Text/CableRepairGuide", "Cable Repair Guide", nullptr, true},
        {"SanityKit", "text", "Text/SanityKit", "Sanity Kit", nullptr, true},
        {"Glossary", "list", "JSON/Glossary", "Glossary", "list", true},
        {"SoundCheck", "Checklist", "JSON/SoundCheckList", "Soundcheck", "checklist", false},
        {"FFT", "FFT", "JSON/SoundCheckList", "Soundcheck", "checklist", true},
        {"Mixer", "Mixer", "JSON/SoundCheckList", "Soundcheck", "checklist", true},
        {"SoundCharacter", "SoundCharacter", "JSON/SoundCheckList", "Soundcheck", "checklist",
         true},
        {"Main", "Main", "JSON/SoundCheckList", "Soundcheck", "checklist", true},
        {"TipsList", "TipsList", "JSON/Tips", "", "list", true},
        // Not in the table: the scene of that name (matching is exact: not "SoundCheck").
        {"Soundcheck", "Soundcheck", "JSON/Tips", "", "list", true},
    };
    for (const Row& row : rows) {
        if (!world.findComponent<StateSelector>()) {
            world.scenes().loadNow("Main");
            steps(1);
        }
        selector().selectState(row.state);
        EXPECT_EQ(Settings::currentState, row.state);
        EXPECT_TRUE(Settings::interactable);
        EXPECT_FALSE(Settings::isOn);
        EXPECT_EQ(Settings::stateType, row.scene) << row.state;
        EXPECT_EQ(Settings::url, row.url) << row.state;
        EXPECT_EQ(Settings::title, row.title) << row.state;
        if (row.listType) {
            EXPECT_EQ(Settings::listType, row.listType) << row.state;
        }
        EXPECT_EQ(Settings::sort, row.sort) << row.state;
        EXPECT_EQ(MessageBox::PrefabResourceName, "MessageBoxPrefabs/MessageBoxWideX");
        steps(3);
        EXPECT_EQ(loadedScene(), row.scene) << row.state;
    }
}

TEST_F(StateSelectorTest, HelpRowsShowTheirTextOverTheScreenAndMoveCurrentState) {
    struct Help {
        const char* state;
        const char* title;
        const char* after;
    };
    for (Help h : {Help{"FFTHelp", "Tips for Frequency Analysis", "FFT"},
                   Help{"MixerHelp", "Tips for Mixing", "Mixer"},
                   Help{"VocalHelp", "Tips for Vocals", "Mixer"},
                   Help{"DrumHelp", "Tips for Drums & Percussion", "Mixer"},
                   Help{"PianoHelp", "Tips for Piano & Guitar", "Mixer"}}) {
        selector().selectState(h.state);
        EXPECT_EQ(Settings::stateType, "");
        EXPECT_EQ(Settings::currentState, h.after);
        MessageBox* box = openBox();
        ASSERT_NE(box, nullptr) << h.state;
        EXPECT_EQ(box->Title->text, std::string("<color=#e67531>") + h.title + "</color>");
        ASSERT_TRUE(box->Message);
        EXPECT_GT(box->Message->text.size(), 100u) << h.state;
        steps(3);
        EXPECT_EQ(loadedScene(), "Main");  // no scene is loaded
        box->Button->press();              // "OK"
        EXPECT_EQ(openBox(), nullptr);
    }
    // "PianoHelp" reads the guitar text.
    selector().selectState("PianoHelp");
    EXPECT_NE(openBox()->Message->text.find("guitar"), std::string::npos);
}

TEST_F(StateSelectorTest, BackKeyBeforeAnyStateQuits) {
    pressKey(kBackKey);
    EXPECT_TRUE(world.quitRequested());
    EXPECT_EQ(world.exitCode(), 0);
}

TEST_F(StateSelectorTest, BackKeyOnTheMenuQuits) {
    selector().selectState("Main");
    steps(2);
    pressKey(kBackKey);
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(StateSelectorTest, BackKeyElsewhereGoesToTheMenu) {
    selector().selectState("About");
    steps(2);
    ASSERT_EQ(loadedScene(), "text");
    pressKey(kBackKey);
    steps(1);
    EXPECT_FALSE(world.quitRequested());
    EXPECT_EQ(loadedScene(), "Main");
    EXPECT_EQ(Settings::currentState, "Main");
}

TEST_F(StateSelectorTest, BackKeyAfterAHelpOverTheMenuReloadsTheMenu) {
    bool called = false;
    selector().selectState("MixerHelp");
    ASSERT_NE(openBox(), nullptr);
    openBox()->onFinish = [&](DialogResult) { called = true; };
    pressKey(kBackKey);
    steps(1);
    EXPECT_FALSE(world.quitRequested());
    EXPECT_EQ(loadedScene(), "Main");
    EXPECT_EQ(openBox(), nullptr);
    EXPECT_FALSE(called);  // a box closed by a scene change calls nothing
}

TEST_F(StateSelectorTest, ScreenViewsAreReportedOnHandheldsOnly) {
    platform::UsageLog::instance().start();
    selector().selectState("FFTHelp");
    EXPECT_TRUE(usageNames().empty());
    platform->setDeviceType(DeviceType::Handheld);
    selector().selectState("FFTHelp");
    selector().selectState("Glossary");
    EXPECT_EQ(usageNames(), (std::vector<std::string>{"FFTHelp", "Glossary"}));
}

TEST_F(StateSelectorTest, GesturesSurviveHelpsAndGoWithSceneLoads) {
    GestureFacility& gestures = GestureFacility::obtain(world);
    gestures.add(std::make_shared<TapRecognizer>());
    selector().selectState("DrumHelp");
    EXPECT_EQ(gestures.count(), 1u);
    selector().selectState("FFT");
    EXPECT_EQ(gestures.count(), 0u);
}

TEST_F(StateSelectorTest, TipsLoadBehindTheProgressRing) {
    selector().selectState("TipsList");
    EXPECT_TRUE(selector().showProgress());
    EXPECT_NE(world.findObject(kProgressRingTemplate), nullptr);
    steps(1);
    EXPECT_EQ(loadedScene(), "Main");  // still loading
    steps(1);
    EXPECT_EQ(loadedScene(), "TipsList");
    EXPECT_EQ(world.findObject(kProgressRingTemplate), nullptr);  // it went with the old scene
}

TEST_F(StateSelectorTest, AStateWithNoSceneLogsAndStaysPut) {
    selector().selectState("Nowhere");
    steps(2);
    EXPECT_EQ(loadedScene(), "Main");
    EXPECT_TRUE(logs.contains("Scene 'Nowhere' is not in the build list"));
}

}  // namespace
}  // namespace stagehand::testing
