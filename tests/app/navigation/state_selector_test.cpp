// The state table, help pop-ups, the back-key rule, usage reports and gesture removal.
#include "app/navigation/state_selector.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/common/reference_screens.h"
#include "app_fixture.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/input/gestures/tap_recognizer.h"

namespace stagehand::testing {
namespace {

class StateSelectorTest : public AppTest {
  protected:
    StateSelectorTest() {
        // Stand-ins for the screens other parts of the app build.
        for (const ReferenceScreen& row : referenceScreens()) addStandIn(row.scene);
        for (const char* name : kToolStates) addStandIn(name);
        addStandIn("Soundcheck");
        world.scenes().loadNow("Main");
        steps(1);
    }
    void addStandIn(const char* name) {
        if (world.scenes().catalog().indexOf(name) < 0)
            world.scenes().add(name, [](Scene& s) { s.createRoot("Screen"); });
    }
    // Back on the menu when the last state's scene replaced it.
    void onMenu() {
        if (world.findComponent<StateSelector>()) return;
        world.scenes().loadNow("Main");
        steps(1);
    }
    StateSelector& selector() { return *world.findComponent<StateSelector>(); }

    // The states of the design's table that load the scene of their own name.
    static constexpr const char* kToolStates[] = {"Main", "FFT", "Mixer", "SoundCharacter"};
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

TEST_F(StateSelectorTest, EachReferenceStateWritesItsRowIntoTheRecordAndLoadsItsScene) {
    // Lists first and pages after, so the pages are seen to leave listType as it was.
    for (ReferenceKind kind : {ReferenceKind::List, ReferenceKind::Checklist, ReferenceKind::Page})
        for (const ReferenceScreen& row : referenceScreens()) {
            if (row.kind != kind) continue;
            onMenu();
            const std::optional<std::string> listTypeBefore = Settings::listType;
            selector().selectState(row.state);
            EXPECT_EQ(Settings::currentState, row.state);
            EXPECT_TRUE(Settings::interactable);
            EXPECT_FALSE(Settings::isOn);
            EXPECT_EQ(Settings::stateType, row.scene) << row.state;
            EXPECT_EQ(Settings::url, row.url) << row.state;
            EXPECT_EQ(Settings::title, row.title) << row.state;
            const char* listType = listTypeOf(row.kind);
            EXPECT_EQ(Settings::listType,
                      listType ? std::optional<std::string>(listType) : listTypeBefore)
                << row.state;
            EXPECT_EQ(Settings::sort, row.kind != ReferenceKind::Checklist) << row.state;
            EXPECT_EQ(selector().showProgress(), row.loadBehindProgress) << row.state;
            EXPECT_EQ(MessageBox::PrefabResourceName, "MessageBoxPrefabs/MessageBoxWideX");
            steps(3);
            EXPECT_EQ(loadedScene(), row.scene) << row.state;
        }
}

TEST_F(StateSelectorTest, ToolsAndUnknownNamesLoadTheirOwnSceneAndKeepTheRecordsContent) {
    selector().selectState("SoundCheck");
    steps(3);
    // Matching is exact: "Soundcheck" is not the checklist's "SoundCheck".
    std::vector<const char*> names(std::begin(kToolStates), std::end(kToolStates));
    names.push_back("Soundcheck");
    for (const char* name : names) {
        onMenu();
        selector().selectState(name);
        EXPECT_EQ(Settings::currentState, name);
        EXPECT_EQ(Settings::stateType, name);
        EXPECT_EQ(Settings::url, "JSON/SoundCheckList") << name;
        EXPECT_EQ(Settings::title, "Soundcheck") << name;
        EXPECT_EQ(Settings::listType, "checklist") << name;
        EXPECT_TRUE(Settings::sort) << name;
        EXPECT_FALSE(selector().showProgress()) << name;
        steps(3);
        EXPECT_EQ(loadedScene(), name);
    }
}

TEST_F(StateSelectorTest, TheReferenceTableHoldsTheDesignsScenesAndResources) {
    // Worked rows of the design's state table: the names scenes, buttons and stored content
    // rely on.
    struct Case {
        const char* state;
        const char* scene;
        const char* url;
        const char* title;
        const char* listType;
    };
    for (Case c :
         {Case{"Glossary", "list", "JSON/Glossary", "Glossary", "list"},
          Case{"SoundCheck", "Checklist", "JSON/SoundCheckList", "Soundcheck", "checklist"},
          Case{"TipsList", "TipsList", "JSON/Tips", "", "list"},
          Case{"RepairGuide", "text", "Text/RepairGuide", "Repair Guide", nullptr}}) {
        const ReferenceScreen* row = referenceScreenForState(c.state);
        ASSERT_NE(row, nullptr) << c.state;
        EXPECT_STREQ(row->scene, c.scene);
        EXPECT_STREQ(row->url, c.url);
        EXPECT_STREQ(row->title, c.title);
        const char* listType = listTypeOf(row->kind);
        EXPECT_STREQ(listType ? listType : "", c.listType ? c.listType : "") << c.state;
    }
    EXPECT_EQ(referenceScreenForState("Soundcheck"), nullptr);
    EXPECT_EQ(referenceScreenForState("FFT"), nullptr);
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
