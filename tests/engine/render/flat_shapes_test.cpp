// Tests of the flat shapes built on the drawing context: rounded rectangles, outlines and
// nine-sliced sprites.
#include "engine/render/flat_shapes.h"

#include <gtest/gtest.h>

#include "backends/null/render/recording_backend.h"

namespace stagehand {
namespace {

class FlatShapesTest : public ::testing::Test {
  protected:
    std::vector<RecordedPrimitive> drawn() {
        context.flush();
        return backend.primitives();
    }
    RecordingBackend backend;
    DrawContext context{backend};
};

TEST_F(FlatShapesTest, RoundedRectangleStaysInsideItsRectangleAndCoversTheCentre) {
    const Rect r{10, 20, 100, 40};
    fillRoundedRect(context, r, 12, {1, 0, 0, 1}, 6);
    auto prims = drawn();
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_EQ(prims[0].kind, PrimitiveKind::Triangles);
    EXPECT_EQ(prims[0].vertices.size(), 4u * 7u * 3u);  // a fan over 4 corners of 7 points
    for (const Vertex& v : prims[0].vertices) {
        EXPECT_GE(v.position.x, r.x - 1e-4f);
        EXPECT_LE(v.position.x, r.x + r.width + 1e-4f);
        EXPECT_GE(v.position.y, r.y - 1e-4f);
        EXPECT_LE(v.position.y, r.y + r.height + 1e-4f);
        EXPECT_EQ(v.color, (Color{1, 0, 0, 1}));
    }
    // The corner itself is cut off: no vertex at (10, 20).
    for (const Vertex& v : prims[0].vertices) EXPECT_FALSE(v.position.x < 11 && v.position.y < 21);
}

TEST_F(FlatShapesTest, RadiusIsClampedAndZeroGivesAPlainRectangle) {
    fillRoundedRect(context, {0, 0, 10, 4}, 50, Color::white(), 4);
    fillRoundedRect(context, {0, 0, 10, 4}, 0, Color::white());
    auto prims = drawn();
    ASSERT_EQ(prims.size(), 2u);
    float minX = 100;
    for (const Vertex& v : prims[0].vertices) minX = std::min(minX, v.position.x);
    EXPECT_NEAR(minX, 0, 1e-4f);
    EXPECT_EQ(prims[1].kind, PrimitiveKind::Quads);
}

TEST_F(FlatShapesTest, UntexturedShapesLeaveTheTextureAsTheyFoundIt) {
    context.setTexture(Texture::white());
    fillRect(context, {0, 0, 1, 1}, Color::white());
    strokeRect(context, {0, 0, 10, 10}, 1, Color::white());
    auto prims = drawn();
    EXPECT_EQ(prims[0].state.texture, nullptr);
    EXPECT_EQ(prims[1].vertices.size(), 16u);
    EXPECT_EQ(context.state().texture, Texture::white());
}

TEST_F(FlatShapesTest, NineSlicedSpriteKeepsItsCorners) {
    auto texture = std::make_shared<Texture>(Image(32, 32, Color::white()));
    Sprite sprite = Sprite::whole(texture);
    sprite.border = {8, 8, 8, 8};
    drawSprite(context, sprite, {0, 0, 200, 50}, Color::white());
    auto prims = drawn();
    ASSERT_EQ(prims.size(), 1u);
    const auto& v = prims[0].vertices;
    ASSERT_EQ(v.size(), 36u);  // nine quads
    EXPECT_EQ(prims[0].state.texture, texture);
    // The lower-left quad: 8 x 8 units showing the 8 x 8 corner pixels.
    EXPECT_EQ(v[2].position, (Vec3{8, 8, 0}));
    EXPECT_EQ(v[2].uv, (Vec2{0.25f, 0.25f}));
    // The upper-right quad ends at the far corner with the far texture corner.
    EXPECT_EQ(v[34].position, (Vec3{200, 50, 0}));
    EXPECT_EQ(v[34].uv, (Vec2{1, 1}));
}

TEST_F(FlatShapesTest, NineSlicedBordersShrinkInASmallRectangle) {
    auto texture = std::make_shared<Texture>(Image(32, 32, Color::white()));
    Sprite sprite = Sprite::whole(texture);
    sprite.border = {8, 8, 8, 8};
    drawSprite(context, sprite, {0, 0, 8, 8}, Color::white());
    auto prims = drawn();
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_EQ(prims[0].vertices.size(), 16u);  // only the four corners remain, 4 x 4 each
    EXPECT_EQ(prims[0].vertices[2].position, (Vec3{4, 4, 0}));
}

}  // namespace
}  // namespace stagehand
