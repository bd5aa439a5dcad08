// The reading aids: the remembered scroll position, pinch zoom within its limits, links opened by
// a tap, and the info panel with its paged guide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/settings.h"
#include "app/content/info_box.h"
#include "app/content/info_guide.h"
#include "app/content/pinch_to_zoom.h"
#include "app/content/scroll_view_position.h"
#include "app/content/url_click_handler.h"
#include "design_records.h"
#include "engine/core/log.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/ui_builder.h"
#include "recorded_web_addresses.h"
#include "tests/engine/ui/ui_test_world.h"

namespace stagehand {
namespace {

using testing::element;
using testing::UiTestWorld;

// ---------------------------------------------------------------- scroll position

class ScrollViewPositionTest : public ::testing::Test {
  protected:
    void TearDown() override { testing::resetDesignRecords(); }

    // A screen whose scroll view holds 30 rows of 200 units, with the component in place.
    static ScrollView& openScreen(UiTestWorld& w) {
        ScrollView* view = nullptr;
        w.build([&](SceneObject& canvas) {
            ScrollList list = makeScrollList(canvas, "List");
            for (int i = 0; i < 30; ++i)
                makeUiObject(list.content, "Row").add<LayoutSize>().preferredHeight = 200;
            auto& position = canvas.add<ScrollViewPosition>();
            position.scrollView = &list.view.object();
            view = &list.view;
        });
        return *view;
    }
};

TEST_F(ScrollViewPositionTest, TheFirstScreenOfARunOpensAtTheTopOfItsContent) {
    EXPECT_EQ(ScrollViewPosition::savedPositions, (Vec2{1, 1}));
    UiTestWorld w;
    w.platform->setOrientation(ScreenOrientation::Landscape);
    ScrollView& view = openScreen(w);
    EXPECT_NEAR(view.verticalPosition(), 1, 1e-4f);
    const UiRect& content = *view.content;
    EXPECT_NEAR(content.worldPoint({0.5f, 1}).y, view.viewRect()->worldPoint({0.5f, 1}).y, 1e-3f);
    EXPECT_EQ(w.platform->orientation(), ScreenOrientation::Portrait);
    const ScrollViewPosition& position = *w.world.findComponent<ScrollViewPosition>();
    EXPECT_EQ(position.scrollRect.get(), &view);
    EXPECT_EQ(position.Horz(), 1);
    EXPECT_EQ(position.Vert(), 1);
}

TEST_F(ScrollViewPositionTest, EachTextReopensWhereItWasLeftAndANewOneAtTheTop) {
    Settings::url = "Text/About";
    {
        UiTestWorld w;
        openScreen(w);
        w.world.findComponent<ScrollViewPosition>()->SavePositions({0, 0.25f});
    }
    Settings::url = "Text/SanityKit";
    {
        UiTestWorld w;
        EXPECT_NEAR(openScreen(w).verticalPosition(), 1, 1e-4f);
    }
    Settings::url = "Text/About";
    UiTestWorld w;
    EXPECT_NEAR(openScreen(w).verticalPosition(), 0.25f, 1e-4f);
}

TEST_F(ScrollViewPositionTest, WithoutAScrollViewThePositionIsOnlyKept) {
    UiTestWorld w;
    w.build([](SceneObject& canvas) { canvas.add<ScrollViewPosition>(); });
    ScrollViewPosition& position = *w.world.findComponent<ScrollViewPosition>();
    position.setVert(0.5f);
    EXPECT_EQ(position.Vert(), 0.5f);
    EXPECT_FALSE(position.scrollRect);
}

// ---------------------------------------------------------------- pinch zoom

TEST(PinchToZoom, TheZoomChangesByTheSensitivityWithinTheLimitsAndScalesTheText) {
    struct Case {
        float from, scaleChange, to;
    };
    for (const Case& c :
         {Case{1, 0.5f, 1.25f}, Case{1.5f, -0.4f, 1.3f}, Case{1.2f, -1, 1},  // below 1: exactly 1
          Case{1.9f, 1, 2}}) {                                               // beyond 2: exactly 2
        SceneObject o;
        auto& zoom = o.add<PinchToZoom>();
        TextLabel& text = o.createChild("Text").add<TextLabel>();
        text.fontSize = 40;
        zoom.zoomBy((c.from - 1) / zoom.sensitivity);
        zoom.zoomBy(c.scaleChange);
        EXPECT_NEAR(zoom.zoom(), c.to, 1e-5f) << c.from << " by " << c.scaleChange;
        EXPECT_NEAR(text.fontSize, 40 * c.to, 1e-4f) << "the text, not the object, grows";
        EXPECT_EQ(o.localScale(), (Vec3{1, 1, 1}));
    }
}

TEST(PinchToZoom, ZoomedTextWrapsInItsWidthAndThePointBetweenTheFingersStays) {
    UiTestWorld w;
    ScrollView* view = nullptr;
    TextLabel* text = nullptr;
    w.build([&](SceneObject& canvas) {
        ScrollList list = makeScrollList(canvas, "List");
        std::string words;
        for (int i = 0; i < 400; ++i) words += "word" + std::to_string(i) + " ";
        text = &makeLabel(list.content, "Text", words, 30);
        list.content.add<PinchToZoom>();
        view = &list.view;
    });
    view->setVerticalPosition(0.5f);
    w.step();
    const UiRect& content = *view->content;
    const float width = content.width(), height = content.height();
    auto shareAt = [&](float y) {
        const float top = content.worldPoint({0.5f, 1}).y, bottom = content.worldPoint({0.5f, 0}).y;
        return (top - y) / (top - bottom);
    };
    const Vec2 between{540, 700};
    const float before = shareAt(between.y);
    w.down({440, 700}, 1);
    w.down({640, 700}, 2);
    w.step();
    w.moveTo({340, 700}, 1);
    w.moveTo({740, 700}, 2);
    w.step();
    EXPECT_NEAR(text->fontSize, 45, 1e-3f);  // 200 -> 400 px: +1 * 0.5
    EXPECT_NEAR(content.width(), width, 1e-3f) << "no wider than before: it wrapped again";
    EXPECT_GT(content.height(), height * 1.3f);
    EXPECT_NEAR(shareAt(between.y), before, 0.01f) << "the text between the fingers stays";
    w.up({340, 700}, 1);
    w.up({740, 700}, 2);
    w.step(2);
}

TEST(PinchToZoom, APinchInAListZoomsItAndNeverTapsAnEntry) {
    // The second finger lands with the first, or a few frames after it.
    for (int framesApart : {0, 3}) {
        UiTestWorld w;
        SceneObject* content = nullptr;
        PinchToZoom* zoom = nullptr;
        std::vector<Vec2> entryCentres;
        std::vector<int> taps;
        w.build([&](SceneObject& canvas) {
            ScrollList list = makeScrollList(canvas, "List");
            for (int i = 0; i < 12; ++i)
                makeButton(list.content, "Entry", "Entry", [&taps, i] { taps.push_back(i); });
            zoom = &list.content.add<PinchToZoom>();
            content = &list.content;
        });
        for (const auto& child : content->children()) {
            const Vec3 p = child->worldPosition();
            entryCentres.push_back({p.x, p.y});
        }
        ASSERT_GE(entryCentres.size(), 4u);
        const Vec2 a = entryCentres[1], b = entryCentres[3];

        w.down(a, 1);
        if (framesApart > 0) w.step(framesApart);
        w.down(b, 2);
        w.step();
        // A small spread, short of the distance at which the list would start to scroll, with
        // each finger lifting on the entry it went down on.
        for (int i = 1; i <= 4; ++i) {
            w.moveTo(a + Vec2{0, 1.5f * static_cast<float>(i)}, 1);
            w.moveTo(b - Vec2{0, 1.5f * static_cast<float>(i)}, 2);
            w.step();
        }
        w.up(a + Vec2{0, 6}, 1);
        w.up(b - Vec2{0, 6}, 2);
        w.step(2);
        EXPECT_TRUE(taps.empty()) << framesApart << " frames apart";
        EXPECT_GT(zoom->zoom(), 1.0f) << framesApart << " frames apart";

        w.tap(entryCentres[0]);
        EXPECT_EQ(taps, (std::vector<int>{0})) << "a tap after the pinch still opens an entry";
    }
}

// ---------------------------------------------------------------- links

constexpr const char* kAddress = "https://example.org/gain-staging";

class UrlClickHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        w.build([this](SceneObject& canvas) {
            SceneObject& text = element(canvas, "Text", {0.5f, 0.5f}, {0, 0}, {1000, 400});
            label = &text.add<RichTextLabel>();
            label->text = std::string("Set the gain first. <link=\"") + kAddress +
                          "\">Read the guide</link> before the show.";
            auto& handler = canvas.add<UrlClickHandler>();
            handler.canvas = canvas.find<Canvas>();
            handler.linkText = label;
        });
        w.step();  // the gesture facility starts
    }

    // The middle of the link's words on screen.
    Vec2 onTheLink() const {
        const Rect r = label->layout().links.at(0).rects.at(0);
        const Vec3 p = label->object().localToWorld().transformPoint(
            {r.x + r.width / 2, r.y + r.height / 2, 0});
        return {p.x, p.y};
    }
    std::size_t attempts() const { return opened.addresses().size(); }

    testing::RecordedWebAddresses opened;
    UiTestWorld w;
    RichTextLabel* label = nullptr;
};

TEST_F(UrlClickHandlerTest, ATapOnALinkHandsItsAddressToTheSystem) {
    w.tap(onTheLink());
    EXPECT_EQ(opened.addresses(), std::vector<std::string>{kAddress});
}

TEST_F(UrlClickHandlerTest, ATapElsewhereOpensNothing) {
    const Vec2 link = onTheLink();
    for (Vec2 p : {Vec2{link.x, link.y - 120}, Vec2{10, 10}, Vec2{520, 940}}) w.tap(p);
    EXPECT_EQ(attempts(), 0u);
    w.tap(link);
    EXPECT_EQ(attempts(), 1u);
}

TEST_F(UrlClickHandlerTest, NoLabelOrAHiddenOneOpensNothing) {
    const Vec2 link = onTheLink();
    label->object().setActive(false);
    w.tap(link);
    EXPECT_EQ(attempts(), 0u);
    label->object().setActive(true);
    w.world.findComponent<UrlClickHandler>()->linkText.reset();
    w.tap(link);
    EXPECT_EQ(attempts(), 0u);
}

TEST(UrlClickHandler, ALinkScrolledOutOfItsViewIsNotUnderTheTap) {
    testing::RecordedWebAddresses opened;
    UiTestWorld w;
    RichTextLabel* label = nullptr;
    ScrollView* view = nullptr;
    w.build([&](SceneObject& canvas) {
        SceneObject& frame = element(canvas, "Frame", {0.5f, 0.5f}, {0, 0}, {1000, 400});
        ScrollList list = makeScrollList(frame, "List");
        view = &list.view;
        label = &makeRichLabel(list.content, "Text", "");
        label->text = std::string("<link=\"") + kAddress + "\">Guide</link>";
        makeUiObject(list.content, "Filler").add<LayoutSize>().preferredHeight = 2000;
        auto& handler = canvas.add<UrlClickHandler>();
        handler.linkText = label;
    });
    w.step();
    // Scrolled by 300 units (150 pixels): the link now lies above the view, under the screen's top.
    view->scrollBy({0, 300});
    w.step();
    const Rect r = label->layout().links.at(0).rects.at(0);
    const Vec3 p = label->object().localToWorld().transformPoint({r.x + r.width / 2, r.y, 0});
    ASSERT_GT(p.y, view->viewRect()->worldPoint({0.5f, 1}).y);
    w.tap({p.x, p.y});
    EXPECT_TRUE(opened.addresses().empty());
}

// ---------------------------------------------------------------- info panel

constexpr const char* kTestTemplate = "InfoPrefabs/InfoBox";

// A world with a plain info panel template: a hidden canvas with two labels and three buttons.
class InfoBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        w.world.templates().add(kTestTemplate, [](SceneObject& root) {
            root.add<UiRect>();
            root.add<Canvas>().sortOrder = 10;
            auto& parts = root.add<InfoBox>();
            parts.title = &makeRichLabel(root, "Title", "");
            parts.text = &makeRichLabel(root, "Text", "");
            parts.prevButton = &makeButton(root, "Previous", "Previous", nullptr);
            parts.nextButton = &makeButton(root, "Next", "Next", nullptr);
            parts.closeButton = &makeButton(root, "Close", "Close", nullptr);
            root.setActive(false);
        });
        w.build([](SceneObject&) {});
        host = &w.world.createObject("Host");
    }
    void TearDown() override { testing::resetDesignRecords(); }

    UiTestWorld w;
    SceneObject* host = nullptr;
    LogCapture logs;
};

TEST_F(InfoBoxTest, InitializeMakesAHiddenPanelShowFillsItCloseRemovesIt) {
    InfoBox& driver = host->add<InfoBox>();
    driver.Initialize(kTestTemplate);
    SceneObject* panel = InfoBox::box.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_TRUE(driver.text && driver.title && driver.nextButton && driver.prevButton &&
                driver.closeButton);
    EXPECT_TRUE(driver.text->object().isDescendantOf(*panel));

    driver.Show("Tap a heading to read it.", "Glossary");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(driver.text->text, "Tap a heading to read it.");
    EXPECT_EQ(driver.title->text, "Glossary");

    driver.Close();
    w.step();
    EXPECT_FALSE(InfoBox::box);
    driver.Show("again", "nothing to show it in");  // no panel: nothing happens
}

TEST_F(InfoBoxTest, ThereIsOnlyEverOnePanel) {
    InfoBox& driver = host->add<InfoBox>();
    driver.Initialize(kTestTemplate);
    driver.Initialize(kTestTemplate);
    w.step();
    std::size_t panels = 0;
    for (const auto& root : w.world.scenes().loaded(0).roots())
        if (root->find<InfoBox>() && root.get() != host) ++panels;
    EXPECT_EQ(panels, 1u);
}

TEST_F(InfoBoxTest, AMissingTemplateIsALogLineAndNoPanel) {
    InfoBox& driver = host->add<InfoBox>();
    driver.Initialize("InfoPrefabs/Nothing");
    EXPECT_FALSE(InfoBox::box);
    EXPECT_TRUE(logs.contains("'InfoPrefabs/Nothing' is missing"));
    driver.Show("text", "title");
}

TEST_F(InfoBoxTest, TheGuidePagesWithNextAndPreviousAndCloses) {
    InfoGuide& guide =
        addInfoGuide(*host, "test", {{"One", "First page"}, {"Two", "Second"}, {"Three", "Last"}});
    guide.open();
    InfoBox& box = *host->find<InfoBox>();
    EXPECT_EQ(box.title->text, "One");
    EXPECT_FALSE(box.prevButton->interactable);
    box.nextButton->press();
    box.nextButton->press();
    EXPECT_EQ(box.title->text, "Three");
    EXPECT_EQ(box.text->text, "Last");
    EXPECT_FALSE(box.nextButton->interactable);
    box.nextButton->interactable = true;
    box.nextButton->press();  // past the last page it stays there
    EXPECT_EQ(guide.page(), 2);
    box.prevButton->press();
    EXPECT_EQ(box.title->text, "Two");
    box.closeButton->press();
    w.step();
    EXPECT_FALSE(InfoBox::box);
}

TEST_F(InfoBoxTest, AGuideThatOpensAtStartDoesSoOnceARun) {
    for (int visit = 0; visit < 2; ++visit) {
        SceneObject& o = w.world.createObject("Guide host");
        addInfoGuide(o, "once a run", {{"Welcome", "Hello"}}, true);
        w.step();
        EXPECT_EQ(bool(InfoBox::box), visit == 0) << "visit " << visit;
        if (SceneObject* panel = InfoBox::box.get()) {
            EXPECT_TRUE(panel->activeSelf());
        }
        w.world.destroy(o);
        if (InfoBox::box) w.world.destroy(*InfoBox::box);
        w.step();
    }
}

}  // namespace
}  // namespace stagehand
