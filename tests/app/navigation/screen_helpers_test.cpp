// Screen helpers: safe area, frame counter, fades, the finger hint, the hint box, the title and
// the text screen's filler.
#include <cmath>

#include "app/content/load_file_to_text_field.h"
#include "app/navigation/animate_finger.h"
#include "app/navigation/fade_canvas.h"
#include "app/navigation/fps.h"
#include "app/navigation/message.h"
#include "app/navigation/safe_area.h"
#include "app/navigation/screen_setup.h"
#include "app_fixture.h"
#include "engine/ui/ui_builder.h"

namespace stagehand::testing {
namespace {

class ScreenHelpersTest : public AppTest {};

TEST_F(ScreenHelpersTest, SafeAreaLogsOnceWhenSteadyAndReanchorsOnAChange) {
    SceneObject& canvas = makeCanvas(world.scenes().active());
    SceneObject& panel = makeUiObject(canvas, "Safe Panel");
    SafeArea& safe = panel.add<SafeArea>();
    steps(5);
    EXPECT_EQ(logs.count("New safe area applied to"), 1u);
    EXPECT_TRUE(
        logs.contains("New safe area applied to Safe Panel: x=0, y=0, w=1080, h=1920 on full "
                      "extents w=1080, h=1920"));
    platform->overrideSafeArea({0, 96, 1080, 1728});
    steps(1);
    EXPECT_EQ(logs.count("New safe area applied to"), 2u);
    EXPECT_TRUE(logs.contains("x=0, y=96, w=1080, h=1728 on full extents w=1080, h=1920"));
    EXPECT_FLOAT_EQ(safe.Panel->anchorMin.y, 0.05f);
    EXPECT_FLOAT_EQ(safe.Panel->anchorMax.y, 0.95f);
    EXPECT_FLOAT_EQ(safe.Panel->anchorMax.x, 1.0f);
}

TEST_F(ScreenHelpersTest, FrameCounterShowsTheFramesOfEachSecond) {
    SceneObject& canvas = makeCanvas(world.scenes().active());
    TextLabel& label = makeLabel(canvas, "FPS", "", 20);
    canvas.add<FPS>().fpsText = &label;
    steps(60);
    EXPECT_EQ(label.text, "");
    steps(2);
    ASSERT_FALSE(label.text.empty());
    const int shown = std::stoi(label.text);
    EXPECT_NEAR(shown, 60, 1);
    EXPECT_EQ(label.text.substr(label.text.size() - 4), " FPS");
    // Without a label the counting goes on quietly.
    SceneObject& other = makeCanvas(world.scenes().active(), "Other");
    FPS& quiet = other.add<FPS>();
    steps(30);
    EXPECT_GT(quiet.frameCount, 0);
}

TEST_F(ScreenHelpersTest, FadeInWaitsItsDelayThenReachesFullOpacity) {
    SceneObject& canvas = makeCanvas(world.scenes().active());
    OpacityGroup& group = canvas.add<OpacityGroup>();
    canvas.add<FadeInCanvas>();
    EXPECT_EQ(group.opacity, 0);  // transparent from creation
    steps(15, 1.0f / 60);         // 0.25 s
    EXPECT_EQ(group.opacity, 0);
    steps(15, 1.0f / 60);  // half way through the fade
    EXPECT_NEAR(group.opacity, 0.5f, 0.05f);
    steps(20, 1.0f / 60);
    EXPECT_FLOAT_EQ(group.opacity, 1.0f);
}

TEST_F(ScreenHelpersTest, FadeOutRunsFromOpaqueToClearOnRequest) {
    SceneObject& canvas = makeCanvas(world.scenes().active());
    OpacityGroup& group = canvas.add<OpacityGroup>();
    FadeOutCanvas& fade = canvas.add<FadeOutCanvas>();
    steps(1);
    EXPECT_EQ(group.opacity, 1);  // not touched when created
    fade.FadeOut();
    steps(15);
    EXPECT_FLOAT_EQ(group.opacity, 1.0f);
    steps(40);
    EXPECT_FLOAT_EQ(group.opacity, 0.0f);
}

class FingerTest : public AppTest {
  protected:
    // One visit of a screen with the hint; returns the component.
    animateFinger& visit(bool debug = false) {
        world.scenes().unloadAll();
        SceneObject& canvas = makeCanvas(world.scenes().active());
        Button& finger = makeButton(canvas, "Finger", "", nullptr);
        auto& hint = canvas.add<animateFinger>();
        hint.finger = &finger;
        hint.debug = debug;
        steps(1);
        return hint;
    }
};

TEST_F(FingerTest, ShownOnTheFirstThreeVisitsUnlessDebugAndTheCountIsStored) {
    for (int i = 1; i <= 3; ++i) {
        animateFinger& hint = visit();
        EXPECT_TRUE(hint.finger->object().activeSelf()) << "visit " << i;
        EXPECT_EQ(storedSettings().getInt(animateFinger::kShowsKey), i);
    }
    EXPECT_FALSE(visit().finger->object().activeSelf());
    EXPECT_EQ(storedSettings().getInt(animateFinger::kShowsKey), 3);
    EXPECT_TRUE(visit(true).finger->object().activeSelf());
    EXPECT_EQ(storedSettings().getInt(animateFinger::kShowsKey), 4);  // debug still counts
    // The count is kept in the settings file.
    useStoredSettingsFile(dir() / "settings.json");
    EXPECT_EQ(storedSettings().getInt(animateFinger::kShowsKey), 4);
}

TEST_F(FingerTest, TurnsOneUnitPastEachBoundThenShrinksAndStops) {
    world.clock().fixedFrameSeconds = 0.01f;
    animateFinger& hint = visit();
    const float start = hint.lowerBounds + 10;
    float highest = start, lowest = start;
    for (int i = 0; i < 400 && hint.iterations < 10; ++i) {
        steps(1);
        highest = std::max(highest, hint.position.y);
        lowest = std::min(lowest, hint.position.y);
    }
    EXPECT_EQ(hint.iterations, 10);
    EXPECT_FLOAT_EQ(highest - start, 11);
    EXPECT_FLOAT_EQ(start - lowest, 11);
    EXPECT_LT(hint.scale.x, 1.0f);
    EXPECT_FLOAT_EQ(hint.scale.x, hint.scale.y);
    EXPECT_TRUE(hint.finger->object().activeSelf());  // not hidden at the end
}

TEST_F(ScreenHelpersTest, HintBoxKeepsTheLastShowAndRunsItsActionOnEveryClose) {
    SceneObject& canvas = makeCanvas(world.scenes().active());
    SceneObject& panel = makeUiObject(canvas, "Hint");
    TextLabel& text = makeLabel(panel, "Text", "", 30);
    Message& hint = canvas.add<Message>();
    hint.messagePanel = &panel;
    hint.messageText = &text;
    int first = 0, second = 0;
    hint.Show("Allow the microphone", [&] { ++first; });
    hint.Show("Open the settings", [&] { ++second; });
    EXPECT_EQ(text.text, "Open the settings");
    EXPECT_TRUE(panel.activeSelf());
    hint.Close();
    hint.Close();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    hint.Show("No action", nullptr);
    hint.Close();  // only hides
    EXPECT_FALSE(panel.activeSelf());
    hint.Show("Dismissed", [&] { ++second; });
    hint.Dismiss();  // hides without running the action
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(second, 2);

    // An action that shows the next hint replaces itself while it runs; its captures must live on.
    hint.Show("First", [&hint, suffix = std::string(" (2 of 2)")] {
        hint.Show("Next hint", [] {});
        if (TextLabel* t = hint.messageText.get()) t->text += suffix;
    });
    hint.Close();
    EXPECT_EQ(text.text, "Next hint (2 of 2)");
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(ScreenHelpersTest, TitleAndTextScreenFollowTheNavigationRecord) {
    struct Case {
        std::optional<std::string> url, title;
        std::string textStart;
        bool logged;
    };
    for (const Case& c : {Case{"Text/About", "About", "<color=#4f1c06><b>Stagehand", false},
                          Case{std::nullopt, std::nullopt, "", false}, Case{"", "", "", false},
                          Case{"Text/Nowhere", "Lost", "", true}}) {
        Settings::url = c.url;
        Settings::title = c.title;
        logs.clear();
        world.scenes().unloadAll();
        SceneObject& canvas = makeCanvas(world.scenes().active());
        RichTextLabel& title = makeRichLabel(canvas, "Title", "old", 30);
        RichTextLabel& text = makeRichLabel(canvas, "Text", "old", 30);
        canvas.add<setTitle>().title = &title;
        canvas.add<LoadFileToTextField>().t = &text;
        steps(1);
        EXPECT_EQ(title.text, c.title.value_or(""));
        EXPECT_EQ(text.text.rfind(c.textStart, 0), 0u) << text.text.substr(0, 40);
        if (!c.textStart.empty()) {
            EXPECT_EQ(text.text.back(), '\n');
        }
        EXPECT_EQ(logs.contains("Error Reading: Text/Nowhere"), c.logged);
        if (c.url && !c.url->empty()) {
            EXPECT_EQ(text.fontSize, 25);
            EXPECT_EQ(text.color, (Color{0, 0, 0, 1}));
        }
    }
}

}  // namespace
}  // namespace stagehand::testing
