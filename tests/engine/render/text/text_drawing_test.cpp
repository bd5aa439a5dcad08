// Tests of drawing laid-out text through the drawing context.
#include "engine/render/text/text_drawing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
    // The underline: a fill through the atlas's solid texel, so in the glyphs' batch.
    EXPECT_EQ(prims[1].state.texture, FontLibrary::shared().atlas().page(0));
    EXPECT_EQ(prims[1].vertices[0].uv, FontLibrary::shared().atlas().solidTexel());
    EXPECT_EQ(backend.batches().size(), 1u);
    EXPECT_EQ(context.state().texture, nullptr);
}

// A long text drawn through a small window: only the lines that reach into it become quads.
TEST(TextDrawing, OnlyTheLinesInTheVisibleRegionAreDrawn) {
    TextSettings settings;
    settings.fontSize = 20;
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "line\n";
    const TextLayout layout = layoutText(text, settings, {0, 0, 300, 100});
    ASSERT_GT(layout.lines.size(), 1000u);
    auto verticesDrawn = [&](std::optional<Rect> visible) {
        RecordingBackend backend;
        DrawContext context(backend);
        drawText(context, layout, Color::white(), FontLibrary::shared(), visible);
        context.flush();
        std::size_t n = 0;
        for (const auto& p : backend.primitives()) n += p.vertices.size();
        return n;
    };
    const std::size_t all = verticesDrawn(std::nullopt);
    EXPECT_EQ(all, 4u * 4u * 1000u);  // four glyphs of four vertices a line
    // Rows of two lines around the tenth: those and their neighbours, no more.
    const TextLine& tenth = layout.lines[9];
    const std::size_t some =
        verticesDrawn(Rect{0, tenth.top - 2 * tenth.height, 300, 2 * tenth.height});
    EXPECT_GE(some, 2u * 16u);
    EXPECT_LE(some, 6u * 16u);
    EXPECT_EQ(verticesDrawn(Rect{0, layout.lines.front().top + 100, 300, 10}), 0u);
}

}  // namespace
}  // namespace stagehand
