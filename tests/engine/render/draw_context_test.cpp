// Tests of the immediate-mode drawing context against the recording backend: primitive and vertex
// counts, colours, the matrix stack, batching and misuse. Main thread.
#include "engine/render/draw_context.h"

#include <gtest/gtest.h>

#include <vector>

#include "backends/null/render/recording_backend.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace stagehand {
namespace {

class DrawContextTest : public ::testing::Test {
  protected:
    void emit(PrimitiveKind kind, int vertices) {
        context.begin(kind);
        for (int i = 0; i < vertices; ++i) context.vertex(static_cast<float>(i), 0, 0);
        context.end();
    }

    RecordingBackend backend;
    DrawContext context{backend};
    LogCapture logs;
};

struct ExpansionCase {
    PrimitiveKind kind;
    int vertices;
    std::size_t triangleIndices;
    std::size_t lineIndices;
};

class PrimitiveExpansion : public DrawContextTest,
                           public ::testing::WithParamInterface<ExpansionCase> {};

TEST_P(PrimitiveExpansion, KeepsThePrimitiveAndExpandsItIntoIndexLists) {
    const ExpansionCase& c = GetParam();
    emit(c.kind, c.vertices);
    context.flush();
    ASSERT_EQ(backend.batches().size(), 1u);
    const RecordedBatch& batch = backend.batches()[0];
    ASSERT_EQ(batch.primitives.size(), 1u);
    EXPECT_EQ(batch.primitives[0].kind, c.kind);
    EXPECT_EQ(batch.primitives[0].vertexCount, static_cast<std::uint32_t>(c.vertices));
    EXPECT_EQ(batch.vertices.size(), static_cast<std::size_t>(c.vertices));
    EXPECT_EQ(batch.triangleIndices.size(), c.triangleIndices);
    EXPECT_EQ(batch.lineIndices.size(), c.lineIndices);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrimitiveExpansion,
                         ::testing::Values(ExpansionCase{PrimitiveKind::Lines, 5, 0,
                                                         4},  // the lone end draws nothing
                                           ExpansionCase{PrimitiveKind::LineStrip, 4, 0, 6},
                                           ExpansionCase{PrimitiveKind::LineStrip, 1, 0, 0},
                                           ExpansionCase{PrimitiveKind::Triangles, 7, 6, 0},
                                           ExpansionCase{PrimitiveKind::TriangleStrip, 5, 9, 0},
                                           ExpansionCase{PrimitiveKind::TriangleStrip, 2, 0, 0},
                                           ExpansionCase{PrimitiveKind::Quads, 9, 12, 0}));

TEST_F(DrawContextTest, TriangleStripKeepsOneWinding) {
    context.begin(PrimitiveKind::TriangleStrip);
    context.vertex(0, 0);
    context.vertex(0, 1);
    context.vertex(1, 0);
    context.vertex(1, 1);
    context.end();
    context.flush();
    const RecordedBatch& b = backend.batches()[0];
    auto signedArea = [&](std::size_t t) {
        Vec3 p0 = b.vertices[b.triangleIndices[t * 3]].position;
        Vec3 p1 = b.vertices[b.triangleIndices[t * 3 + 1]].position;
        Vec3 p2 = b.vertices[b.triangleIndices[t * 3 + 2]].position;
        return cross(p1 - p0, p2 - p0).z;
    };
    EXPECT_GT(signedArea(0) * signedArea(1), 0.0f);
}

TEST_F(DrawContextTest, ColourAppliesToTheVerticesAfterItAcrossPrimitives) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 0.5f};
    context.begin(PrimitiveKind::Lines);
    context.vertex(0, 0);  // white until a colour is set
    context.color(red);
    context.vertex(1, 0);
    context.end();
    context.begin(PrimitiveKind::Lines);
    context.vertex(2, 0);
    context.color(blue);
    context.vertex(3, 0);
    context.end();
    context.flush();
    auto prims = backend.primitives();
    ASSERT_EQ(prims.size(), 2u);
    EXPECT_EQ(prims[0].vertices[0].color, Color::white());
    EXPECT_EQ(prims[0].vertices[1].color, red);
    EXPECT_EQ(prims[1].vertices[0].color, red);
    EXPECT_EQ(prims[1].vertices[1].color, blue);
}

TEST_F(DrawContextTest, TextureCoordinatesTravelWithTheVertices) {
    context.begin(PrimitiveKind::Triangles);
    context.texCoord({0.25f, 0.75f});
    context.vertex(0, 0);
    context.vertex(1, 0);
    context.texCoord({1, 1});
    context.vertex(1, 1);
    context.end();
    context.flush();
    const auto& v = backend.batches()[0].vertices;
    EXPECT_EQ(v[0].uv, (Vec2{0.25f, 0.75f}));
    EXPECT_EQ(v[1].uv, (Vec2{0.25f, 0.75f}));
    EXPECT_EQ(v[2].uv, (Vec2{1, 1}));
}

TEST_F(DrawContextTest, MatrixStackMovesVerticesAndRestores) {
    context.pushMatrix();
    context.multiplyMatrix(Mat4::translation({10, 20, 0}));
    context.pushMatrix();
    context.multiplyMatrix(Mat4::scale({2, 2, 2}));  // applies to the vertex before the move
    EXPECT_EQ(context.matrixDepth(), 2u);
    emit(PrimitiveKind::Lines, 2);
    context.popMatrix();
    emit(PrimitiveKind::Lines, 2);
    context.popMatrix();
    emit(PrimitiveKind::Lines, 2);
    context.flush();
    auto prims = backend.primitives();
    ASSERT_EQ(prims.size(), 3u);
    EXPECT_EQ(prims[0].vertices[1].position, (Vec3{12, 20, 0}));
    EXPECT_EQ(prims[1].vertices[1].position, (Vec3{11, 20, 0}));
    EXPECT_EQ(prims[2].vertices[1].position, (Vec3{1, 0, 0}));
    EXPECT_EQ(context.matrixDepth(), 0u);
}

TEST_F(DrawContextTest, RestoringWithNothingSavedLogsAndKeepsTheMatrix) {
    context.setMatrix(Mat4::translation({1, 2, 3}));
    context.popMatrix();
    EXPECT_EQ(context.matrix().translationPart(), (Vec3{1, 2, 3}));
    EXPECT_TRUE(logs.contains("nothing saved"));
}

TEST_F(DrawContextTest, AFullStackIgnoresPushesAndTheirRestores) {
    for (int i = 0; i < 300; ++i) {
        context.pushMatrix();
        context.multiplyMatrix(Mat4::translation({1, 0, 0}));
    }
    // The 44 restores matching the ignored saves change nothing; the rest restore in order.
    for (int i = 0; i < 44; ++i) context.popMatrix();
    EXPECT_EQ(context.matrix().translationPart(), (Vec3{300, 0, 0}));
    context.popMatrix();
    EXPECT_EQ(context.matrix().translationPart(), (Vec3{255, 0, 0}));
    for (int i = 0; i < 255; ++i) context.popMatrix();
    EXPECT_EQ(context.matrix().translationPart(), Vec3{});
    EXPECT_EQ(logs.count("matrix stack is full"), 1u);
    EXPECT_FALSE(logs.contains("nothing saved"));
}

TEST_F(DrawContextTest, PrimitivesOfOneStateShareABatchAndAChangeStartsANewOne) {
    emit(PrimitiveKind::Quads, 4);
    emit(PrimitiveKind::Lines, 2);
    context.setTexture(Texture::white());
    emit(PrimitiveKind::Quads, 4);
    context.flush();
    ASSERT_EQ(backend.batches().size(), 2u);
    EXPECT_EQ(backend.batches()[0].primitives.size(), 2u);
    EXPECT_EQ(backend.batches()[0].state.texture, nullptr);
    EXPECT_EQ(backend.batches()[1].state.texture, Texture::white());
}

TEST_F(DrawContextTest, SettingTheSameStateAgainKeepsOneBatch) {
    context.setBlend(BlendMode::Additive);
    emit(PrimitiveKind::Quads, 4);
    context.setBlend(BlendMode::Additive);
    context.setTint(Color::white());
    emit(PrimitiveKind::Quads, 4);
    context.flush();
    EXPECT_EQ(backend.batches().size(), 1u);
}

TEST_F(DrawContextTest, AStateChangedAndPutBackBeforeTheNextPrimitiveKeepsOneBatch) {
    emit(PrimitiveKind::Quads, 4);
    context.setTexture(Texture::white());  // as a shape that draws nothing would
    context.setBlend(BlendMode::Additive);
    context.setTexture(nullptr);
    context.setBlend(BlendMode::Alpha);
    emit(PrimitiveKind::Quads, 4);
    context.setTexture(Texture::white());
    emit(PrimitiveKind::Quads, 4);
    context.setTexture(nullptr);
    emit(PrimitiveKind::Quads, 4);
    context.flush();
    ASSERT_EQ(backend.batches().size(), 3u);
    EXPECT_EQ(backend.batches()[0].primitives.size(), 2u);
    EXPECT_EQ(backend.batches()[1].state.texture, Texture::white());
    EXPECT_EQ(backend.batches()[2].state.texture, nullptr);
}

TEST_F(DrawContextTest, AStateChangeInsideAPrimitiveTakesEffectAtTheNextBegin) {
    context.begin(PrimitiveKind::Lines);
    context.vertex(0, 0);
    context.setBlend(BlendMode::Additive);
    context.vertex(1, 0);
    context.end();
    emit(PrimitiveKind::Lines, 2);
    context.flush();
    ASSERT_EQ(backend.batches().size(), 2u);
    EXPECT_EQ(backend.batches()[0].state.blend, BlendMode::Alpha);
    EXPECT_EQ(backend.batches()[1].state.blend, BlendMode::Additive);
}

TEST_F(DrawContextTest, ThousandsOfVerticesArriveWholeAndInOrder) {
    const int quads = 30000;  // 120,000 vertices: more than one batch holds
    context.begin(PrimitiveKind::Quads);
    for (int i = 0; i < quads * 4; ++i) context.vertex(static_cast<float>(i), 0, 0);
    context.end();
    for (int p = 0; p < 5000; ++p) emit(PrimitiveKind::LineStrip, 20);
    context.flush();
    EXPECT_EQ(backend.vertexCount(), static_cast<std::size_t>(quads * 4 + 5000 * 20));
    EXPECT_EQ(context.stats().vertices, static_cast<std::uint64_t>(quads * 4 + 5000 * 20));
    EXPECT_EQ(context.stats().primitives, 5001u);
    auto prims = backend.primitives();
    ASSERT_EQ(prims.size(), 5001u);
    EXPECT_EQ(prims[0].vertices.size(), static_cast<std::size_t>(quads * 4));
    EXPECT_EQ(prims[0].vertices.back().position.x, static_cast<float>(quads * 4 - 1));
    std::size_t triangles = 0, lines = 0;
    for (const auto& b : backend.batches()) {
        triangles += b.triangleIndices.size();
        lines += b.lineIndices.size();
        for (std::uint32_t i : b.triangleIndices) ASSERT_LT(i, b.vertices.size());
        for (std::uint32_t i : b.lineIndices) ASSERT_LT(i, b.vertices.size());
    }
    EXPECT_EQ(triangles, static_cast<std::size_t>(quads * 6));
    EXPECT_EQ(lines, static_cast<std::size_t>(5000 * 19 * 2));
    EXPECT_GT(backend.batches().size(), 1u);
}

// A run of vertices, or an indexed mesh, gives the same record as the same vertices emitted one
// by one with their colours and texture coordinates, under a matrix and a tint.
TEST_F(DrawContextTest, WholeShapesAtOnceMatchTheSameVerticesOneByOne) {
    const std::vector<Vec3> positions{{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 1}};
    const std::vector<Color> colors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {1, 1, 0, 1}};
    const std::vector<Vec2> uvs{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3, 3, 2, 1};
    auto draw = [&](DrawContext& c, bool atOnce) {
        c.setMatrix(Mat4::translation({5, 6, 0}) * Mat4::scale({2, 3, 1}));
        c.setTint({0.5f, 1, 1, 0.5f});
        c.color({0.25f, 0.5f, 1, 1});
        c.texCoord({0.5f, 0.5f});
        c.begin(PrimitiveKind::Quads);
        if (atOnce) {
            std::vector<Vertex> run;
            for (std::size_t i = 0; i < positions.size(); ++i)
                run.push_back({positions[i], colors[i], uvs[i]});
            c.vertices(run);
        } else {
            for (std::size_t i = 0; i < positions.size(); ++i) {
                c.color(colors[i]);
                c.texCoord(uvs[i]);
                c.vertex(positions[i]);
            }
            c.color({0.25f, 0.5f, 1, 1});
            c.texCoord({0.5f, 0.5f});
        }
        c.end();
        c.begin(PrimitiveKind::Triangles);
        if (atOnce) {
            c.indexedVertices(positions, colors, uvs, indices);
            c.indexedVertices(positions, {}, {}, indices);  // the current colour and coordinate
        } else {
            for (std::uint32_t i : indices) {
                c.color(colors[i]);
                c.texCoord(uvs[i]);
                c.vertex(positions[i]);
            }
            c.color({0.25f, 0.5f, 1, 1});
            c.texCoord({0.5f, 0.5f});
            for (std::uint32_t i : indices) c.vertex(positions[i]);
        }
        c.end();
        c.flush();
    };
    RecordingBackend oneByOne;
    DrawContext reference(oneByOne);
    draw(reference, false);
    draw(context, true);
    ASSERT_EQ(backend.batches().size(), 1u);
    ASSERT_EQ(oneByOne.batches().size(), 1u);
    const RecordedBatch& got = backend.batches()[0];
    const RecordedBatch& want = oneByOne.batches()[0];
    ASSERT_EQ(got.vertices.size(), 4u + 2 * indices.size());
    ASSERT_EQ(got.vertices.size(), want.vertices.size());
    for (std::size_t i = 0; i < got.vertices.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got.vertices[i].position, want.vertices[i].position);
        EXPECT_EQ(got.vertices[i].color, want.vertices[i].color);
        EXPECT_EQ(got.vertices[i].uv, want.vertices[i].uv);
    }
    EXPECT_EQ(got.triangleIndices, want.triangleIndices);
    EXPECT_EQ(context.stats().vertices, reference.stats().vertices);
    EXPECT_EQ(got.vertices[0].position, (Vec3{5, 6, 0}));
    EXPECT_EQ(got.vertices[0].color, (Color{0.5f, 0, 0, 0.5f}));
}

TEST_F(DrawContextTest, MeshIndicesPastThePositionsAreSkippedWithALogLine) {
    const std::vector<Vec3> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    const std::vector<std::uint32_t> indices{0, 1, 7, 2, 3};
    context.begin(PrimitiveKind::Triangles);
    context.indexedVertices(positions, {}, {}, indices);
    context.indexedVertices(positions, {}, {}, indices);
    context.end();
    context.indexedVertices(positions, {}, {}, indices);  // outside begin/end: ignored
    context.flush();
    EXPECT_EQ(backend.vertexCount(), 6u);
    EXPECT_EQ(backend.batches()[0].vertices[2].position, (Vec3{1, 1, 0}));
    EXPECT_EQ(logs.count("mesh index past"), 1u);
    EXPECT_EQ(logs.count("outside begin/end"), 1u);
}

TEST_F(DrawContextTest, FlushingInsideAPrimitiveKeepsItWhole) {
    emit(PrimitiveKind::Lines, 2);
    context.begin(PrimitiveKind::LineStrip);
    context.vertex(0, 0);
    context.vertex(1, 0);
    context.flush();
    context.vertex(2, 0);
    context.end();
    context.flush();
    auto prims = backend.primitives();
    ASSERT_EQ(prims.size(), 2u);
    EXPECT_EQ(prims[1].vertices.size(), 3u);
    EXPECT_EQ(backend.batches()[1].lineIndices.size(), 4u);
}

TEST_F(DrawContextTest, MisuseIsLoggedAndHarmless) {
    context.vertex(1, 2, 3);  // outside begin/end
    context.vertex(1, 2, 3);
    context.end();  // without begin
    context.begin(PrimitiveKind::Lines);
    context.vertex(0, 0);
    context.begin(PrimitiveKind::Quads);  // the open line is ended first
    context.end();
    context.flush();
    EXPECT_EQ(logs.count("outside begin/end"), 1u);
    EXPECT_TRUE(logs.contains("end without begin"));
    EXPECT_TRUE(logs.contains("while lines was open"));
    EXPECT_EQ(backend.primitives().size(), 2u);
}

TEST_F(DrawContextTest, FreeFunctionsReachTheCurrentContextOnly) {
    draw::begin(PrimitiveKind::Lines);  // none current: ignored
    draw::vertex(0, 0, 0);
    draw::end();
    {
        DrawContext::Scope scope(context);
        EXPECT_EQ(DrawContext::current(), &context);
        draw::pushMatrix();
        draw::multiplyMatrix(Mat4::translation({0, 5, 0}));
        draw::begin(PrimitiveKind::Lines);
        draw::color({0, 1, 0, 1});
        draw::vertex(1, 1, 0);
        draw::vertex(Vec3{2, 2, 0});
        draw::end();
        draw::popMatrix();
    }
    EXPECT_EQ(DrawContext::current(), nullptr);
    context.flush();
    auto prims = backend.primitives();
    ASSERT_EQ(prims.size(), 1u);
    EXPECT_EQ(prims[0].vertices[0].position, (Vec3{1, 6, 0}));
    EXPECT_EQ(prims[0].vertices[1].color, (Color{0, 1, 0, 1}));
}

TEST_F(DrawContextTest, AMaterialPassBecomesTheDrawState) {
    Material glow("Glow", Shading::Emissive, BlendMode::Additive);
    glow.setColor(Material::colorId(), {0.5f, 0.5f, 1, 1});
    glow.setColor(Material::emissionColorId(), {0.5f, 0.25f, 0, 0.5f});
    glow.setTexture(Texture::white());
    {
        DrawContext::Scope scope(context);
        EXPECT_TRUE(glow.activatePass(0));
        EXPECT_FALSE(glow.activatePass(1));
    }
    EXPECT_TRUE(logs.contains("has no pass 1"));
    emit(PrimitiveKind::Triangles, 3);
    context.flush();
    const DrawState& s = backend.batches()[0].state;
    EXPECT_EQ(s.blend, BlendMode::Additive);
    // The colour is folded into the vertices (white here), so the batch's own tint is white.
    EXPECT_EQ(s.tint, Color::white());
    EXPECT_EQ(backend.batches()[0].vertices[0].color, (Color{0.5f, 0.5f, 1, 1}));
    EXPECT_EQ(s.emission, (Color{0.5f, 0.25f, 0, 0.5f}));
    EXPECT_EQ(s.texture, Texture::white());
    EXPECT_TRUE(s.depthTest);
    EXPECT_FALSE(s.depthWrite);
}

TEST_F(DrawContextTest, MaterialsThatDifferOnlyInColourShareABatch) {
    Material red("Red"), green("Green");
    red.setColor(Material::colorId(), {1, 0, 0, 1});
    green.setColor(Material::colorId(), {0, 1, 0, 0.5f});
    context.color({0.5f, 0.5f, 0.5f, 1});
    context.useMaterial(red);
    emit(PrimitiveKind::Triangles, 3);
    context.useMaterial(green);
    emit(PrimitiveKind::Triangles, 3);
    context.flush();
    ASSERT_EQ(backend.batches().size(), 1u);
    const auto& v = backend.batches()[0].vertices;
    EXPECT_EQ(v[0].color, (Color{0.5f, 0, 0, 1}));
    EXPECT_EQ(v[3].color, (Color{0, 0.5f, 0, 0.5f}));
}

TEST_F(DrawContextTest, UnlitMaterialsAddNoEmission) {
    Material plain("Plain");
    plain.setColor(Material::emissionColorId(), {1, 1, 1, 1});
    context.useMaterial(plain);
    EXPECT_EQ(context.state().emission, Color::clear());
    EXPECT_EQ(context.state().blend, BlendMode::Opaque);
}

TEST_F(DrawContextTest, ResetReturnsToTheDefaultStateButKeepsTheProjection) {
    Mat4 projection = Mat4::orthographic(0, 10, 0, 10, -1, 1);
    context.setViewProjection(projection);
    context.setBlend(BlendMode::Opaque);
    context.setClip(PixelRect{1, 2, 3, 4});
    context.pushMatrix();
    context.setMatrix(Mat4::translation({1, 1, 1}));
    context.color({1, 0, 0, 1});
    context.reset();
    EXPECT_EQ(context.state().blend, BlendMode::Alpha);
    EXPECT_FALSE(context.state().clip.has_value());
    EXPECT_EQ(context.matrixDepth(), 0u);
    EXPECT_EQ(context.matrix().translationPart(), Vec3{});
    EXPECT_EQ(context.state().viewProjection.m[0], projection.m[0]);
    emit(PrimitiveKind::Lines, 2);
    context.flush();
    EXPECT_EQ(backend.batches()[0].vertices[0].color, Color::white());
}

TEST(ScreenProjection, MapsPixelCornersToClipCorners) {
    const PixelSize screen{200, 100};
    Mat4 bottomUp = screenProjection(screen, ScreenOrigin::BottomLeft);
    Mat4 topDown = screenProjection(screen, ScreenOrigin::TopLeft);
    EXPECT_NEAR(bottomUp.transformPoint({0, 0, 0}).y, -1, 1e-6);
    EXPECT_NEAR(bottomUp.transformPoint({200, 100, 0}).x, 1, 1e-6);
    EXPECT_NEAR(topDown.transformPoint({0, 0, 0}).y, 1, 1e-6);
    EXPECT_NEAR(topDown.transformPoint({0, 100, 0}).y, -1, 1e-6);
}

}  // namespace
}  // namespace stagehand
