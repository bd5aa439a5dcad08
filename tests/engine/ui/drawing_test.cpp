// Tests of UI drawing with the recording backend: images and text, group opacity, clipping by
// scroll views, and what is not drawn.
#include "engine/ui/ui_drawing.h"

#include <gtest/gtest.h>

#include <string>

#include "backends/null/render/recording_backend.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/widgets/scroll_view.h"
#include "ui_test_world.h"

namespace stagehand {
namespace {

using testing::element;
using testing::UiTestWorld;

// Draws a world's UI into a recording backend and checks the primitives and batches that come out,
// so no real graphics device is needed. A test first builds its canvas in the shared world, then
// calls draw, which runs the UI's drawing through a fresh DrawContext and hands back what was
// recorded. The projection matches the 540 x 960 screen, so vertex positions can be read as
// pixels, at half the size given in canvas units.
class Drawing : public ::testing::Test {
  protected:
    // Clearing first keeps the primitives of an earlier call out of the result. The flush must
    // come before the record is read, since the context may still hold an unfinished batch. The
    // backend keeps its record afterwards, so a test can also look at batches().
    std::vector<RecordedPrimitive> draw() {
        backend.clearRecord();
        DrawContext context{backend};
        context.setViewProjection(screenProjection({540, 960}));
        w.ui->draw(w.world, context);
        context.flush();
        return backend.primitives();
    }
    UiTestWorld w;
    RecordingBackend backend;
};

TEST_F(Drawing, ImagesDrawInScreenPixelsWithTheirGroupsOpacity) {
    w.build([](SceneObject& canvas) {
        canvas.add<OpacityGroup>().opacity = 0.5f;
        SceneObject& box = element(canvas, "Box", {0, 0}, {0, 0}, {200, 100}, {0, 0});
        box.add<UiImage>().color = {1, 0, 0, 0.8f};
    });
    const auto prims = draw();
    ASSERT_EQ(prims.size(), 1u);
    // The bounds start inside out, so the first vertex replaces both ends of each.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const Vertex& v : prims[0].vertices) {
        // The group's opacity multiplies alpha only: 0.8 * 0.5 = 0.4, while red stays at 1.
        EXPECT_NEAR(v.color.a, 0.4f, 1e-5f);
        EXPECT_EQ(v.color.r, 1.0f);
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    EXPECT_NEAR(x0, 0, 1e-3f);
    EXPECT_NEAR(x1, 100, 1e-3f);
    EXPECT_NEAR(y0, 0, 1e-3f);
    EXPECT_NEAR(y1, 50, 1e-3f);
    // Outside a scroll view there is no clip, not one as large as the screen.
    EXPECT_FALSE(prims[0].state.clip.has_value());
}

TEST_F(Drawing, InvisibleAndInactiveElementsDrawNothing) {
    w.build([](SceneObject& canvas) {
        // Three separate reasons to draw nothing: an inactive object, a group opacity of zero,
        // and, for the last element, a width of zero. Each has an image, so a missing check would
        // show up as a primitive.
        element(canvas, "Hidden", {0.5f, 0.5f}, {0, 0}, {100, 100}).add<UiImage>();
        canvas.findChild("Hidden")->setActive(false);
        SceneObject& faded = element(canvas, "Faded", {0.5f, 0.5f}, {0, 0}, {100, 100});
        faded.add<UiImage>();
        faded.add<OpacityGroup>().opacity = 0;
        element(canvas, "Empty", {0.5f, 0.5f}, {0, 0}, {0, 100}).add<UiImage>();
    });
    EXPECT_TRUE(draw().empty());
}

TEST_F(Drawing, ContentOfAScrollViewIsClippedToItsViewport) {
    w.build([](SceneObject& canvas) {
        SceneObject& view = element(canvas, "View", {0.5f, 0.5f}, {0, 0}, {400, 400});
        auto& scroll = view.add<ScrollView>();
        // The content is 1000 units tall in a view of 400, so it hangs 600 units out of the
        // bottom. The view has no image of its own, which leaves the content's as the single
        // primitive.
        SceneObject& content = element(view, "Content", {0.5f, 1}, {0, 0}, {400, 1000}, {0.5f, 1});
        content.add<UiImage>();
        scroll.content = content.find<UiRect>();
    });
    const auto prims = draw();
    ASSERT_EQ(prims.size(), 1u);
    ASSERT_TRUE(prims[0].state.clip.has_value());
    // The view is 200 pixels square around the screen's centre (270, 480), so it starts at 270 -
    // 100 = 170 and 480 - 100 = 380.
    EXPECT_EQ(*prims[0].state.clip, (PixelRect{170, 380, 200, 200}));
}

TEST_F(Drawing, LabelsDrawTheirGlyphsAsTexturedQuads) {
    w.build([](SceneObject& canvas) {
        SceneObject& text = element(canvas, "Text", {0.5f, 0.5f}, {0, 0}, {600, 100});
        auto& label = text.add<TextLabel>();
        label.text = "Level";
        label.color = {0, 0, 1, 1};
    });
    const auto prims = draw();
    ASSERT_FALSE(prims.empty());
    bool sawTexture = false;
    for (const auto& p : prims) sawTexture = sawTexture || p.state.texture != nullptr;
    EXPECT_TRUE(sawTexture);
    // The label is 600 units wide, 300 pixels around x = 270, so its glyphs must stay between 120
    // and 420.
    for (const Vertex& v : prims[0].vertices) {
        EXPECT_GE(v.position.x, 120 - 1e-3f);
        EXPECT_LE(v.position.x, 420 + 1e-3f);
    }
}

// Plain panels and the texts on them share one batch (the panels are filled through the glyph
// atlas's solid texel), in their drawing order; a clip of its own starts a batch.
TEST_F(Drawing, PanelsAndTheirTextsShareABatchInDrawingOrder) {
    w.build([](SceneObject& canvas) {
        for (int i = 0; i < 3; ++i) {
            // Panels are 200 units apart and 150 tall, so they don't overlap. Each text is a child
            // of its panel and has to be drawn after it.
            SceneObject& panel = element(canvas, "Panel", {0.5f, 0.5f},
                                         {0, 200.0f * static_cast<float>(i)}, {600, 150});
            UiImage& image = panel.add<UiImage>();
            image.color = {0.2f, 0.2f, 0.3f, 1};
            // Only the middle panel is rounded, which puts triangles between quads and shows that
            // a change of primitive kind doesn't split the batch.
            image.cornerRadius = i == 1 ? 20.0f : 0.0f;
            SceneObject& text = element(panel, "Text", {0.5f, 0.5f}, {0, 0}, {500, 100});
            text.add<TextLabel>().text = "Entry " + std::to_string(i);
        }
    });
    const auto prims = draw();
    ASSERT_EQ(prims.size(), 6u);
    EXPECT_EQ(backend.batches().size(), 1u);
    for (std::size_t i = 0; i < prims.size(); ++i) {
        SCOPED_TRACE(i);
        // Panel, text, panel, text, ...: a rounded panel is a triangle fan.
        if (i % 2 == 0)
            EXPECT_EQ(prims[i].kind, i == 2 ? PrimitiveKind::Triangles : PrimitiveKind::Quads);
        else
            EXPECT_EQ(prims[i].kind, PrimitiveKind::Quads);
        // Sharing the atlas page is what lets panels join the batch of the texts; a panel with no
        // texture would need a different state.
        EXPECT_EQ(prims[i].state.texture, FontLibrary::shared().atlas().page(0));
    }
    EXPECT_EQ(prims[0].vertices[0].color, (Color{0.2f, 0.2f, 0.3f, 1}));
    // The panel samples a solid texel, so its own colour comes out unchanged by glyph shapes.
    EXPECT_EQ(prims[0].vertices[0].uv, FontLibrary::shared().atlas().solidTexel());
}

}  // namespace
}  // namespace stagehand
