// Tests of the immediate-mode drawing operations, through a drawing context into the recording
// backend: vertex counts and orders, offsets and colours of ribbons and rings, the LineStrip
// chain and its caches, Graph's sampling and Rect's corners.
#include "app/visuals/draw_gl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "backends/null/render/recording_backend.h"
#include "engine/render/draw_context.h"

namespace stagehand {
namespace {

// An absolute tolerance for positions and colour channels, because values that went through
// trigonometry, interpolation or a sideways offset in float can't be compared exactly.
constexpr float kEps = 1e-4f;

void expectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kEps) << what;
    EXPECT_NEAR(actual.y, expected.y, kEps) << what;
    EXPECT_NEAR(actual.z, expected.z, kEps) << what;
}

// The points of the ring a 7-column vector builder lays out with the default spacing: 8 points
// counter-clockwise from the top, the last repeating the first.
std::vector<Vec3> ringPoints(int columns, float radius) {
    // Running i up to and including columns gives columns + 1 points, and the added kPi / 2 puts
    // the first one at the top. For example ringPoints(4, 2) gives (0, 2), (-2, 0), (0, -2), (2,
    // 0) and (0, 2) again. The last point equals the first only up to rounding, so compare the two
    // with a tolerance.
    std::vector<Vec3> points;
    const float a = 2 * kPi / static_cast<float>(columns);
    for (int i = 0; i <= columns; ++i) {
        const float angle = a * static_cast<float>(i) + kPi / 2;
        points.push_back({radius * std::cos(angle), radius * std::sin(angle), 0});
    }
    return points;
}

// DrawGL keeps the state of its LineStrip chain in static members, which outlive a test, so the
// constructor puts them back to an unstarted chain. Without that, the first LineStrip call of one
// test could join up with the last point of an earlier one.
class DrawGLTest : public ::testing::Test {
  protected:
    DrawGLTest() : context(backend), scope(context) {
        backend.beginFrame({100, 100});
        DrawGL::firstVertex = true;
        DrawGL::vertexCache = {};
        DrawGL::colorCache = Color::clear();
    }

    // Every primitive drawn so far.
    std::vector<RecordedPrimitive> drawn() {
        // The flush must come before the read, so that what the context still holds reaches the
        // backend. The result is a copy: take vertices out of drawn().at(0) by value, because a
        // reference into that temporary would dangle after the statement.
        context.flush();
        return backend.primitives();
    }

    // Declaration order matters: the context is built on the backend and the scope on the context,
    // and they are destroyed in reverse. The DrawGL and draw calls take no context argument; the
    // scope is what directs them to this one.
    RecordingBackend backend;
    DrawContext context;
    DrawContext::Scope scope;
};

TEST_F(DrawGLTest, CurveVectorOfSevenPointsIsOneStripOf61PairsFromFirstToLastPoint) {
    std::vector<Vec3> points;
    std::vector<Color> colors;
    // Red climbs evenly from 0 at the first point to 6 / 6 = 1 at the last, so the two ends of the
    // strip can be told apart by colour.
    for (int i = 0; i < 7; ++i) {
        points.push_back({static_cast<float>(i), static_cast<float>(i % 2), 0});
        colors.push_back({static_cast<float>(i) / 6, 0, 0, 1});
    }
    DrawGL::CurveVector(points, colors, 0.5f, 10, false, InterpolationMode::Curve);
    auto primitives = drawn();
    ASSERT_EQ(primitives.size(), 1u);
    EXPECT_EQ(primitives[0].kind, PrimitiveKind::TriangleStrip);
    const auto& v = primitives[0].vertices;
    // Seven points make six spans of 10 steps, plus one closing step: 6 * 10 + 1 = 61 pairs or 122
    // vertices, which puts the last pair at 120 and 121. The size is asserted, not just expected,
    // because the lines below index by it.
    ASSERT_EQ(v.size(), 122u);
    // Each pair straddles its point, so the pair's midpoint is the point.
    expectNear((v[0].position + v[1].position) * 0.5f, points.front(), "first pair");
    expectNear((v[120].position + v[121].position) * 0.5f, points.back(), "last pair");
    // Both vertices of a step share the step's colour; Curve-mode colours are opaque.
    for (std::size_t i = 0; i < v.size(); i += 2) {
        EXPECT_EQ(v[i].color, v[i + 1].color) << "step " << i / 2;
        EXPECT_EQ(v[i].color.a, 1.0f);
    }
    EXPECT_NEAR(v[0].color.r, 0, kEps);
    EXPECT_NEAR(v[121].color.r, 1, kEps);
}

TEST_F(DrawGLTest, LeftToRightRibbonEmitsItsLowerVertexFirst) {
    std::vector<Vec3> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    std::vector<Color> colors(points.size(), Color::white());
    for (InterpolationMode mode : {InterpolationMode::Linear, InterpolationMode::Curve}) {
        // Empties the record between modes, since drawn() accumulates and at(0) would otherwise
        // return the Linear strip again in the Curve pass.
        backend.clearRecord();
        DrawGL::CurveVector(points, colors, 2, 4, false, mode);
        const auto v = drawn().at(0).vertices;
        // Three spans of 4 steps plus the closing one give 13 pairs. The width of 2 is split
        // evenly about the centre line, hence y = -1 and y = 1.
        ASSERT_EQ(v.size(), 2u * 13);
        for (std::size_t i = 0; i < v.size(); i += 2) {
            EXPECT_NEAR(v[i].position.y, -1, kEps) << "step " << i / 2;
            EXPECT_NEAR(v[i + 1].position.y, 1, kEps) << "step " << i / 2;
            EXPECT_NEAR(v[i].position.x, v[i + 1].position.x, kEps);
        }
    }
}

TEST_F(DrawGLTest, ClosedCurveVectorIsOffsetStraightUpAtBothEnds) {
    const std::vector<Vec3> points = ringPoints(4, 2);
    std::vector<Color> colors(points.size(), Color::white());
    DrawGL::CurveVector(points, colors, 1, 5, true, InterpolationMode::Curve);
    const auto v = drawn().at(0).vertices;
    // The five ring points make 4 * 5 + 1 = 21 pairs. At the top the radius of 2 gives or takes
    // half the width of 1, so the edges lie at 2.5 and 1.5. Both ends must agree or the closed
    // ribbon would show a gap at its seam.
    ASSERT_EQ(v.size(), 2u * 21);
    expectNear(v[0].position, {0, 2.5f, 0}, "first outer");
    expectNear(v[1].position, {0, 1.5f, 0}, "first inner");
    expectNear(v[40].position, {0, 2.5f, 0}, "last outer");
    expectNear(v[41].position, {0, 1.5f, 0}, "last inner");
}

TEST_F(DrawGLTest, RingOfSevenColumnBuilderHas71PairsOutwardAndUpAtTheTop) {
    const float radius = 1.4006f, width = 0.4f;
    const std::vector<Vec3> points = ringPoints(7, radius);
    const std::vector<Color> outer(points.size(), {1, 0.5f, 0, 1});
    const std::vector<Color> inner(points.size(), {0, 0, 1, 1});
    DrawGL::RingVector(points, outer, inner, width, 10, false, 0, InterpolationMode::Curve);
    const auto primitives = drawn();
    ASSERT_EQ(primitives.size(), 1u);
    EXPECT_EQ(primitives[0].kind, PrimitiveKind::TriangleStrip);
    const auto& v = primitives[0].vertices;
    ASSERT_EQ(v.size(), 142u);
    // The eight points give 7 * 10 + 1 = 71 pairs, so vertex 140 starts the last one. Both ends
    // sit at the top of the ring, with edges at 1.4006 + 0.2 = 1.6006 and 1.4006 - 0.2 = 1.2006.
    for (std::size_t end : {std::size_t{0}, std::size_t{140}}) {
        expectNear(v[end].position, {0, radius + width / 2, 0}, "outer at the top");
        expectNear(v[end + 1].position, {0, radius - width / 2, 0}, "inner at the top");
    }
    // Everywhere else the outer vertex lies farther from the centre than the inner one, and the
    // outer edge takes the primary colours, the inner edge the secondary ones.
    for (std::size_t i = 0; i < v.size(); i += 2) {
        EXPECT_GT(v[i].position.length(), v[i + 1].position.length()) << "step " << i / 2;
        EXPECT_EQ(v[i].color, outer[0]);
        EXPECT_EQ(v[i + 1].color, inner[0]);
    }
}

TEST_F(DrawGLTest, AnchoredRingPutsEveryInnerVertexOnTheFixedCircle) {
    std::vector<Vec3> points = ringPoints(7, 3);
    // This point now lies 4.5 from the centre while the others stay at 3. An inner edge that
    // followed the points would bulge here; the anchored one must stay at distance 1 all the way
    // round.
    points[2] = points[2] * 1.5f;  // one point moved outward by its level
    const std::vector<Color> colors(points.size(), Color::white());
    DrawGL::RingVector(points, colors, colors, 0.5f, 10, true, 2, InterpolationMode::Curve);
    const auto v = drawn().at(0).vertices;
    ASSERT_EQ(v.size(), 142u);
    for (std::size_t i = 1; i < v.size(); i += 2)
        EXPECT_NEAR(v[i].position.length(), 1, kEps) << "inner vertex " << i / 2;
}

// The first call of a chain only fills the caches; each later one emits the cached vertex and then
// its own. Three calls therefore make two segments, or four vertices, and the middle point appears
// twice with the same colour.
TEST_F(DrawGLTest, LineStripDrawsOneSegmentLessThanItsCallsAndShadesEach) {
    DrawGL::Begin(PrimitiveKind::Lines);
    DrawGL::LineStrip({0, 0, 0}, {1, 0, 0, 1});
    DrawGL::LineStrip({1, 0, 0}, {0, 1, 0, 1});
    DrawGL::LineStrip({1, 1, 0}, {0, 0, 1, 1});
    draw::end();
    const auto v = drawn().at(0).vertices;
    ASSERT_EQ(v.size(), 4u);
    const Vec3 expected[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    const Color colors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        expectNear(v[i].position, expected[i], "segment end");
        EXPECT_EQ(v[i].color, colors[i]);
    }
    // Ending the batch doesn't end the chain: the flag stays down and the last colour stays
    // cached, ready for a later LineStrip call to continue from.
    EXPECT_FALSE(DrawGL::firstVertex);
    EXPECT_EQ(DrawGL::colorCache, (Color{0, 0, 1, 1}));
}

TEST_F(DrawGLTest, LineStripContinuedAfterRingStartsFromTheRingsLastPoint) {
    DrawGL::Begin(PrimitiveKind::Lines);
    DrawGL::LineStrip({5, 5, 0}, {1, 0, 0, 1});
    draw::end();
    const std::vector<Vec3> points = ringPoints(7, 2);
    const std::vector<Color> colors(points.size(), Color::white());
    DrawGL::RingVector(points, colors, colors, 0.5f, 10, false, 0, InterpolationMode::Curve);
    // Opens the batch with draw::begin instead of DrawGL::Begin to carry on the existing chain, so
    // the single LineStrip call below already completes a segment.
    draw::begin(PrimitiveKind::Lines);
    DrawGL::LineStrip({7, 7, 0}, {0, 1, 0, 1});
    draw::end();
    const auto primitives = drawn();
    // The count includes the first Lines batch, although its lone point made no segment; the ring
    // is second and the continued segment third. RingVector replaces the cached position but not
    // the cached colour, hence the red start.
    ASSERT_EQ(primitives.size(), 3u);
    const auto& segment = primitives[2].vertices;
    ASSERT_EQ(segment.size(), 2u);
    expectNear(segment[0].position, points.back(), "from the ring's last point");
    EXPECT_EQ(segment[0].color, (Color{1, 0, 0, 1})) << "with the chain's own colour";
    expectNear(segment[1].position, {7, 7, 0}, "to the new point");
}

TEST_F(DrawGLTest, CurveEmitsOneVertexPerStepAndSinglePointsAreDegenerate) {
    const std::vector<Vec3> points = {{0, 0, 0}, {1, 2, 0}, {3, 1, 0}};
    const std::vector<Color> colors(points.size(), Color::white());
    DrawGL::Curve(points, colors, 10, false, InterpolationMode::Curve);
    const std::vector<Vec3> one = {{2, 3, 0}};
    // A single point has no direction to offset from, so both vertices of its one pair fall on the
    // point itself. The colour list may be longer than the point list.
    DrawGL::CurveVector(one, colors, 4, 10, false, InterpolationMode::Curve);
    const auto primitives = drawn();
    ASSERT_EQ(primitives.size(), 2u);
    EXPECT_EQ(primitives[0].kind, PrimitiveKind::LineStrip);
    ASSERT_EQ(primitives[0].vertices.size(), 21u);
    expectNear(primitives[0].vertices.front().position, points.front(), "curve start");
    expectNear(primitives[0].vertices.back().position, points.back(), "curve end");
    ASSERT_EQ(primitives[1].vertices.size(), 2u);
    for (const Vertex& vertex : primitives[1].vertices)
        expectNear(vertex.position, one[0], "degenerate strip");
}

TEST_F(DrawGLTest, GraphSamplesAtXOverWidthMinusOne) {
    const std::vector<float> values = {0, 10};
    DrawGL::Graph(values, 10, 100, 50, {0, 1, 0, 1}, InterpolationMode::Linear);
    const auto v = drawn().at(0).vertices;
    ASSERT_EQ(v.size(), 100u);
    // A sample's place in the values is x / 99, so x = 33 reads a third of the way from 0 to 10,
    // and y is 50 * (1 - 1/3), about 33.3. Zero lies at y = 50 and the full range at y = 0.
    for (int x : {0, 33, 99}) {
        const auto xf = static_cast<float>(x);
        expectNear(v[static_cast<std::size_t>(x)].position, {xf, 50 * (1 - xf / 99), 0}, "sample");
    }
    // Values beyond the range are held at the top of the frame.
    backend.clearRecord();
    // Unclamped, 30 against a range of 10 would give 50 * (1 - 3) = -100, far above the frame.
    const std::vector<float> loud = {30, 30};
    DrawGL::Graph(loud, 10, 2, 50, Color::white(), InterpolationMode::Linear);
    const auto held = drawn().at(0).vertices;
    for (const Vertex& vertex : held) EXPECT_EQ(vertex.position.y, 0);
}

TEST_F(DrawGLTest, RectIgnoresItsCornerAndFillsOrOutlines) {
    DrawGL::Rect({5, 5, 10, 4}, true, {1, 0, 0, 1});
    DrawGL::Rect({5, 5, 10, 4}, false, {0, 1, 0, 1});
    DrawGL::Line({1, 2}, {3, 4}, Color::white());
    const auto primitives = drawn();
    ASSERT_EQ(primitives.size(), 3u);
    EXPECT_EQ(primitives[0].kind, PrimitiveKind::Quads);
    // Starts at the origin although the rectangle passed in starts at (5, 5): only its width and
    // height count.
    const Vec3 corners[] = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}};
    ASSERT_EQ(primitives[0].vertices.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        expectNear(primitives[0].vertices[i].position, corners[i], "fill");
    EXPECT_EQ(primitives[1].kind, PrimitiveKind::Lines);
    ASSERT_EQ(primitives[1].vertices.size(), 8u);
    // Each edge is its own pair of vertices, and the modulo leads the fourth edge back to corner
    // 0.
    for (std::size_t i = 0; i < 4; ++i) {
        expectNear(primitives[1].vertices[2 * i].position, corners[i], "edge start");
        expectNear(primitives[1].vertices[2 * i + 1].position, corners[(i + 1) % 4], "edge end");
    }
    ASSERT_EQ(primitives[2].vertices.size(), 2u);
    expectNear(primitives[2].vertices[1].position, {3, 4, 0}, "line end");
}

TEST_F(DrawGLTest, VerticesFollowTheDrawingMatrix) {
    context.pushMatrix();
    context.multiplyMatrix(Mat4::translation({10, 20, 0}));
    DrawGL::Line({1, 2}, {3, 4}, Color::white());
    // Popping before drawn() flushes shows that the matrix in force at the time of the Line call
    // is the one that counts.
    context.popMatrix();
    const auto v = drawn().at(0).vertices;
    expectNear(v[0].position, {11, 22, 0}, "moved start");
}

}  // namespace
}  // namespace stagehand
