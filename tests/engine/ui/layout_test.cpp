// Tests of the layout of anchored rectangles, layout groups and content size fitting. The trees
// here stand alone (no world): the layout pass needs only objects and their components.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_pass.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/layout/scale_to_fit.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {
namespace {

// The element's rectangle in its parent's local space.
Rect inParent(const SceneObject& o) {
    // The local position is where the pivot sits and rect() is measured from the pivot, so their
    // sum is the lower left corner. A strip 1000 x 80 with its pivot at the top middle, placed at
    // (0, 250), has a rect() starting at (-500, -80) and so begins at (-500, 170). The object must
    // have a UiRect.
    const UiRect& r = *o.find<UiRect>();
    const Vec3 p = o.localPosition();
    return {p.x + r.rect().x, p.y + r.rect().y, r.width(), r.height()};
}

// A failure is reported at these lines and not at the caller's, so the text in what is the way to
// tell which rectangle was wrong.
void expectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

// A root of 1000 x 500 with its pivot in the middle: its rectangle is (-500, -250) to (500, 250).
class Layout : public ::testing::Test {
  protected:
    // The root needs its UiRect before run, which dereferences it without a check.
    Layout() { root.add<UiRect>(); }
    // Tests build the tree, call this, then measure. Changes made after a run show only once it is
    // called again.
    void run() { layoutTree(*root.find<UiRect>(), {-500, -250, 1000, 500}); }
    // Returns the rectangle because tests mostly set that; its object() leads back to the node for
    // adding components or further children.
    UiRect& child(SceneObject& parent, const std::string& name) {
        return parent.createChild(name).add<UiRect>();
    }
    SceneObject root{"Root"};
};

// The cases below fill this by position, so the order of the fields matters: five of them share a
// type and a swap would still compile.
struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // in the root's space
};

class AnchoredRects : public Layout, public ::testing::WithParamInterface<AnchorCase> {};

// On each axis the length is the anchors' span of the parent plus size, and position moves the
// pivot away from its place between the anchors.
TEST_P(AnchoredRects, FollowAnchorsPivotPositionAndSize) {
    const AnchorCase& c = GetParam();
    UiRect& r = child(root, "Child");
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.position = c.position;
    r.size = c.size;
    run();
    expectRect(inParent(r.object()), c.expected, c.name);
}

// Two cases traced: CentredAndMoved puts its pivot at (10, 20), and half of 100 x 50 back from
// there is (-40, -5). FillsWithAnInset spans the full 1000 x 500, and a size of (-20, -40) takes
// that down to 980 x 460, shared between both sides, so it starts at (-490, -230). The names
// become test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchoredRects,
    ::testing::Values(
        AnchorCase{"CentredAndMoved",
                   {.5f, .5f},
                   {.5f, .5f},
                   {.5f, .5f},
                   {10, 20},
                   {100, 50},
                   {-40, -5, 100, 50}},
        AnchorCase{
            "FillsTheParent", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {-500, -250, 1000, 500}},
        AnchorCase{"FillsWithAnInset",
                   {0, 0},
                   {1, 1},
                   {.5f, .5f},
                   {0, 0},
                   {-20, -40},
                   {-490, -230, 980, 460}},
        AnchorCase{
            "TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}, {-490, 190, 100, 50}},
        AnchorCase{"TopStrip", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 80}, {-500, 170, 1000, 80}},
        AnchorCase{
            "BottomRightPivot", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {200, 100}, {300, -250, 200, 100}},
        AnchorCase{
            "LowerHalf", {0, 0}, {1, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {-500, -250, 1000, 250}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Layout, NestedRectanglesFollowTheirParentsAndWorldCornersTheTransform) {
    UiRect& panel = child(root, "Panel");
    panel.fillParent();
    // Stretched over the root, the panel becomes 900 x 400, from (-450, -200) to (450, 200). The
    // inner one takes its right half, which starts at x = 0.
    panel.size = {-100, -100};
    UiRect& inner = child(panel.object(), "Inner");
    inner.anchorMin = {0.5f, 0};
    inner.anchorMax = {1, 1};
    inner.size = {0, 0};
    // Moving and scaling the root must not change the sizes found by the layout, only the world
    // corners.
    root.setLocalPosition({270, 480, 0});
    root.setLocalScale({0.5f, 0.5f, 1});
    run();
    expectRect(inParent(inner.object()), {0, -200, 450, 400}, "inner in panel");
    // Corner 0 is the lower left and corner 2 the upper right. The inner rectangle's (0, -200)
    // becomes 270 + 0 and 480 - 100 = 380; its (450, 200) becomes 270 + 225 and 480 + 100 = 580.
    const auto corners = inner.worldCorners();
    EXPECT_NEAR(corners[0].x, 270, 1e-3f);
    EXPECT_NEAR(corners[0].y, 380, 1e-3f);
    EXPECT_NEAR(corners[2].x, 270 + 225, 1e-3f);
    EXPECT_NEAR(corners[2].y, 580, 1e-3f);
}

TEST_F(Layout, SetLengthKeepsTheAnchorsAndGivesTheAskedLength) {
    UiRect& r = child(root, "Child");
    r.fillParent();
    // The root has its height of 500 only after a run, and setLength needs it to work out the
    // size.
    run();
    // Axis 1 is the height. With anchors that span 500, a height of 120 takes a size of 120 - 500
    // = -380, so writing 120 into size would give 620.
    r.setLength(1, 120);
    run();
    EXPECT_NEAR(r.height(), 120, 1e-3f);
    EXPECT_NEAR(r.width(), 1000, 1e-3f);
}

// A column on the left of the root: 300 wide, 500 tall.
class Column : public Layout {
  protected:
    Column() {
        UiRect& c = child(root, "Column");
        // The pivot is in the middle of the left edge, so x in the column's own space starts at 0
        // and y is centred.
        c.place({0, 0.5f}, {0, 0.5f}, {0, 0}, {300, 500});
        column = &c.object().add<VerticalLayout>();
    }
    SceneObject& item(const std::string& name, float preferredHeight, float minHeight = -1) {
        UiRect& r = child(column->object(), name);
        // A size of 10 x 10 matches none of the expected results, so an item the column failed to
        // size is noticed.
        r.size = {10, 10};
        auto& s = r.object().add<LayoutSize>();
        s.preferredHeight = preferredHeight;
        s.minHeight = minHeight;
        return r.object();
    }
    VerticalLayout* column = nullptr;
};

TEST_F(Column, StacksChildrenFromTheTopWithPaddingAndSpacing) {
    // The order is left, right, top, bottom: the width left for children is 300 - 10 - 20 = 270
    // and the first child starts 30 under the top.
    column->padding = {10, 20, 30, 40};
    column->spacing = 5;
    SceneObject& a = item("A", 100);
    SceneObject& hidden = item("Hidden", 70);
    // An inactive child and an ignored one take up neither height nor spacing, so B comes one gap
    // of 5 below A, not three.
    hidden.setActive(false);
    SceneObject& skipped = item("Skipped", 70);
    skipped.find<LayoutSize>()->ignoredByLayout = true;
    SceneObject& b = item("B", 50);
    SceneObject& c = item("C", 80);
    run();
    // The column's rectangle is (0, -250) to (300, 250) in its own space; widths fill the column
    // between the paddings.
    expectRect(inParent(a), {10, 250 - 30 - 100, 270, 100}, "A");
    expectRect(inParent(b), {10, 250 - 30 - 100 - 5 - 50, 270, 50}, "B");
    expectRect(inParent(c), {10, 250 - 30 - 155 - 5 - 80, 270, 80}, "C");
    // Top padding, the heights 100 + 50 + 80, two gaps of 5 and the bottom padding make 310. The
    // measurement must leave out the same two children as the placement, or a fitted column would
    // have empty room.
    EXPECT_NEAR(column->object().find<UiRect>()->measure(1).preferred, 30 + 230 + 10 + 40, 1e-3f);
    EXPECT_NEAR(column->preferredHeight(), 310, 1e-3f);
}

TEST_F(Column, ShortOfRoomChildrenShrinkFromPreferredTowardsMinimum) {
    // The items would like 300 and need at least 150. The 50 left over the minimum is shared out
    // equally, so each gets 50 + 50 / 3, about 66.7.
    column->object().find<UiRect>()->size = {300, 200};
    for (const char* n : {"A", "B", "C"}) item(n, 100, 50);
    run();
    for (const auto& ch : column->object().children())
        EXPECT_NEAR(ch->find<UiRect>()->height(), 50 + 50.0f / 3, 1e-3f) << ch->name();
}

TEST_F(Column, ExpandingChildrenShareTheRoomByFlexibility) {
    column->expandChildrenHeight = true;
    SceneObject& a = item("A", 100);
    SceneObject& b = item("B", 100);
    // A sets no flexibility of its own, yet with expanding on it counts as 1 against B's 3. The
    // share is added to the preferred 100, giving 175 and 325.
    b.find<LayoutSize>()->flexibleHeight = 3;
    run();
    // 300 spare: A takes a quarter, B three quarters.
    EXPECT_NEAR(a.find<UiRect>()->height(), 175, 1e-3f);
    EXPECT_NEAR(b.find<UiRect>()->height(), 325, 1e-3f);
}

TEST_F(Column, AlignmentPlacesLeftoverSpace) {
    column->alignment = BoxAlignment::Center;
    // With expanding on, the item would fill the width and leave nothing to align. Off, 200 units
    // are spare across and 400 down, so half of each puts the item at x = 100 and y = 250 - 200 -
    // 100 = -50.
    column->expandChildrenWidth = false;
    SceneObject& a = item("A", 100);
    a.find<LayoutSize>()->preferredWidth = 100;
    run();
    expectRect(inParent(a), {100, -50, 100, 100}, "centred");
}

TEST_F(Column, ChildrenItDoesNotSizeKeepTheirOwnSize) {
    // The preferred height of 300 must now be ignored in favour of the rectangle's own 60. The
    // column still places the item, with its top at 250 and so its bottom at 190.
    column->sizeChildrenHeight = false;
    column->sizeChildrenWidth = false;
    SceneObject& a = item("A", 300);
    a.find<UiRect>()->size = {40, 60};
    run();
    expectRect(inParent(a), {0, 190, 40, 60}, "own size");
}

TEST_F(Layout, RowPlacesChildrenLeftToRightAndFillsItsHeight) {
    UiRect& r = child(root, "Row");
    r.fillParent();
    auto& row = r.object().add<HorizontalLayout>();
    row.spacing = 10;
    std::vector<SceneObject*> items;
    for (float w : {100.0f, 200.0f, 50.0f}) {
        UiRect& c = child(r.object(), "Item");
        c.object().add<LayoutSize>().preferredWidth = w;
        items.push_back(&c.object());
    }
    run();
    // Each item starts one width and one gap after the one before: -500, then -500 + 110 = -390,
    // then -390 + 210 = -180. The 630 units left over stay empty on the right, while the height is
    // filled although no item asks for one.
    expectRect(inParent(*items[0]), {-500, -250, 100, 500}, "first");
    expectRect(inParent(*items[1]), {-390, -250, 200, 500}, "second");
    expectRect(inParent(*items[2]), {-180, -250, 50, 500}, "third");
}

TEST_F(Layout, ContentFittedToAColumnGrowsWithItsEntries) {
    // A list's content node: stretched across the top, its height fitted to its column.
    UiRect& content = child(root, "Content");
    content.anchorMin = {0, 1};
    content.anchorMax = {1, 1};
    // The pivot on the top edge is what makes the content grow downwards; with a pivot in the
    // middle, each new entry would also push the top up.
    content.pivot = {0.5f, 1};
    content.size = {0, 0};
    auto& column = content.object().add<VerticalLayout>();
    column.spacing = 4;
    column.padding.top = 6;
    // The column only places and measures its entries. It is this component that takes the
    // measured height as the content's own.
    content.object().add<FitToContent>().vertical = FitToContent::Fit::Preferred;
    for (int i = 0; i < 12; ++i)
        child(content.object(), "Entry").object().add<LayoutSize>().preferredHeight = 50;
    run();
    EXPECT_NEAR(content.height(), 6 + 12 * 50 + 11 * 4, 1e-3f);
    expectRect(inParent(content.object()), {-500, 250 - 650, 1000, 650}, "content");
    // Growing again: the top stays put.
    child(content.object(), "Entry").object().add<LayoutSize>().preferredHeight = 50;
    run();
    // One more entry adds its 50 and one gap of 4 to the earlier 650.
    EXPECT_NEAR(content.height(), 704, 1e-3f);
    EXPECT_NEAR(inParent(content.object()).y + content.height(), 250, 1e-3f);
}

TEST_F(Layout, NestedGroupsMeasureFromTheInside) {
    UiRect& outer = child(root, "Outer");
    // The height of 10 is a starting value that the fit has to replace.
    outer.place({0, 1}, {0, 1}, {0, 0}, {400, 10});
    outer.object().add<VerticalLayout>();
    outer.object().add<FitToContent>().vertical = FitToContent::Fit::Preferred;
    for (int row = 0; row < 2; ++row) {
        UiRect& r = child(outer.object(), "Row");
        auto& h = r.object().add<HorizontalLayout>();
        h.padding = {0, 0, 5, 5};
        for (float height : {30.0f, 70.0f})
            child(r.object(), "Cell").object().add<LayoutSize>().preferredHeight = height;
    }
    run();
    // A row is as tall as its tallest cell, 70, plus paddings of 5 above and below; the outer
    // column adds up its rows. The rows must be measured before the outer group, or its height
    // would come from sizes not yet known.
    EXPECT_NEAR(outer.height(), 2 * (70 + 10), 1e-3f);
}

TEST_F(Layout, MinimumFitUsesTheMinimum) {
    UiRect& r = child(root, "Box");
    auto& s = r.object().add<LayoutSize>();
    s.minWidth = 120;
    s.preferredWidth = 300;
    auto& fit = r.object().add<FitToContent>();
    // The preferred width of 300 is set as well, so taking the wrong one of the two would be seen.
    fit.horizontal = FitToContent::Fit::Minimum;
    fit.vertical = FitToContent::Fit::Preferred;
    run();
    EXPECT_NEAR(r.width(), 120, 1e-3f);
    EXPECT_NEAR(r.height(), 0, 1e-3f);  // nothing asks for a height
}

// The scale is the smaller of 1000 / width and 500 / height. For 1920 x 1080 these are 0.521 and
// 0.463, so the height decides; for 800 x 200 they are 1.25 and 2.5, so the element is enlarged by
// 1.25. A design with no width has no usable ratio and keeps a scale of 1.
TEST_F(Layout, AScaledToFitElementKeepsItsSizeAndFitsTheTighterSideOfItsParent) {
    struct Case {
        Vec2 design;
        float scale;
    };
    // The root is 1000 x 500.
    for (const Case c : {Case{{1920, 1080}, 500.0f / 1080}, Case{{800, 200}, 1.25f},
                         Case{{2000, 500}, 0.5f}, Case{{0, 100}, 1}}) {
        SceneObject& o = root.createChild("Console");
        UiRect& r = o.add<UiRect>();
        r.size = c.design;
        o.add<ScaleToFit>();
        run();
        // The fit works through the object's scale alone, so children still lay out in the design
        // size.
        EXPECT_NEAR(r.width(), c.design.x, 1e-3f);
        EXPECT_NEAR(o.localScale().x, c.scale, 1e-5f) << c.design.x << " x " << c.design.y;
        EXPECT_NEAR(o.localScale().y, c.scale, 1e-5f);
        EXPECT_EQ(o.localScale().z, 1);
        // The root keeps the finished console, so it is switched off to stay out of the later
        // cases' layouts.
        o.setActive(false);
    }
}

}  // namespace
}  // namespace stagehand
