// Tests of UI labels: preferred heights in layouts, shown text, and links under screen points.
#include "engine/ui/label.h"

#include <gtest/gtest.h>

#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/ui_geometry.h"
#include "ui_test_world.h"

namespace stagehand {
namespace {

using testing::element;
using testing::UiTestWorld;

// Checks that labels report the height their wrapped text needs, that markup is shown or removed
// by label type, and that a link can be found from a screen point. The height and link tests need
// a laid-out world, because wrapping and link rectangles depend on the width the label was given.
// The shown text needs only an object with a label on it.
const char* kLongText =
    "A sound check is the time to find out what each channel needs before the audience arrives "
    "and the doors open.";

TEST(Label, ItsPreferredHeightGrowsAsItsColumnNarrows) {
    float heights[2] = {0, 0};
    // Each width gets a world of its own, so the second measurement can't reuse a layout from the
    // first.
    for (int i = 0; i < 2; ++i) {
        UiTestWorld w;
        SceneObject* text = nullptr;
        w.build([&](SceneObject& canvas) {
            SceneObject& column = element(canvas, "Column", {0.5f, 0.5f}, {0, 0},
                                          {i == 0 ? 1000.0f : 300.0f, 1800}, {0.5f, 1});
            column.add<VerticalLayout>();
            text = &column.createChild("Text");
            text->add<UiRect>();
            text->add<TextLabel>().text = kLongText;
        });
        const UiRect& r = *text->find<UiRect>();
        heights[i] = r.height();
        EXPECT_NEAR(r.height(), text->find<TextLabel>()->preferredHeight(), 1e-3f);
        EXPECT_GT(r.height(), 36.0f);
    }
    // The column is 1000 / 300, or about 3.3 times, narrower, so more than double the height
    // leaves room for uneven line breaks.
    EXPECT_GT(heights[1], heights[0] * 2);
}

TEST(Label, PlainLabelsShowMarkupAsWrittenRichOnesRemoveIt) {
    // The objects belong to no world, so shownText has to work without a layout.
    SceneObject o;
    auto& plain = o.add<TextLabel>();
    plain.text = "<b>Bold</b> move";
    SceneObject p;
    auto& rich = p.add<RichTextLabel>();
    rich.text = "<b>Bold</b> <color=#ff0000>move</color>";
    EXPECT_EQ(plain.shownText(), "<b>Bold</b> move");
    EXPECT_EQ(rich.shownText(), "Bold move");
}

TEST(Label, RichLabelFindsTheLinkUnderAScreenPoint) {
    UiTestWorld w;
    SceneObject* text = nullptr;
    w.build([&](SceneObject& canvas) {
        text = &element(canvas, "Text", {0.5f, 0.5f}, {0, 0}, {1000, 400});
        text->add<RichTextLabel>().text =
            "Read more <link=\"https://example.com/guide\">in the guide</link> later.";
    });
    const auto& label = *text->find<RichTextLabel>();
    const auto& links = label.layout().links;
    ASSERT_EQ(links.size(), 1u);
    ASSERT_FALSE(links[0].rects.empty());
    const Rect onLink = links[0].rects[0];
    // Link rectangles are in the label's local space. On an overlay canvas world x and y are
    // screen pixels, so the transformed centre can be passed on as a screen point.
    const Vec3 centre = text->localToWorld().transformPoint(
        {onLink.x + onLink.width / 2, onLink.y + onLink.height / 2, 0});
    const ScreenSpace overlay{{540, 960}, nullptr};
    EXPECT_EQ(label.linkAt({centre.x, centre.y}, overlay), "https://example.com/guide");
    EXPECT_EQ(label.linkAt({centre.x, centre.y - 150}, overlay), std::nullopt);
    // The label covers x from 20 to 520 and y from 380 to 580, so this point is outside the label
    // itself, while the one before it is only off the link.
    EXPECT_EQ(label.linkAt({5, 5}, overlay), std::nullopt);
}

}  // namespace
}  // namespace stagehand
