// Tests of drawing laid-out text through the drawing context.
#include "engine/render/text/text_drawing.h"

#include <gtest/gtest.h>

#include "backends/null/render/recording_backend.h"

namespace stagehand {
namespace {

TEST(TextDrawing, GlyphsBecomeTexturedQuadsAndUnderlinesFilledOnes) {
    RecordingBackend backend;
    DrawContext context(backend);
    TextSettings settings;
    settings.fontSize = 18;
    settings.color = {0, 0, 1, 1};
    TextLayout layout = layoutText("ab <u>cd</u>", settings, {0, 0, 500, 50});
    drawText(context, layout, {1, 1, 1, 0.5f});
    context.flush();
    auto prims = backend.primitives();
    ASSERT_EQ(prims.size(), 2u);
    EXPECT_EQ(prims[0].kind, PrimitiveKind::Quads);
    EXPECT_EQ(prims[0].vertices.size(), 16u);
    EXPECT_EQ(prims[0].state.texture, FontLibrary::shared().atlas().page(0));
    EXPECT_EQ(prims[0].vertices[0].color, (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(prims[1].state.texture, nullptr);  // the underline
    EXPECT_EQ(context.state().texture, nullptr);
}

}  // namespace
}  // namespace stagehand
