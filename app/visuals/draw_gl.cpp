// Immediate-mode drawing operations over the current drawing context. Main thread, rendering.
#include "app/visuals/draw_gl.h"

#include <algorithm>

#include "app/signal/spline.h"
#include "engine/render/draw_context.h"

namespace stagehand {
namespace {

// Emits rectangles, lines, sampled curves and graphs as vertices into the current drawing context.
// The curve operations turn a step number into a position 0 ... 1 and sample points and colours at
// that same position, so the two arrays may differ in length. Begin and LineStrip work as a pair
// through the static caches, while the other operations begin and end their own primitive.
// RingVector overwrites vertexCache, so it must not run in the middle of a LineStrip chain.
constexpr Vec3 kForward = Vec3::forward();

// The number of steps along n points with `segments` steps per span.
int stepCount(std::size_t points, int segments) {
    // Four points with 8 segments give 24 steps; the loops run to i <= steps and so take 25
    // samples. A single point gives 0 steps and one sample, which is why the loops also test for
    // an empty array.
    return points < 2 ? 0 : segments * static_cast<int>(points - 1);
}

// The position of step i of `steps`; a curve without spans is read at its start.
float stepPosition(int i, int steps) {
    return steps > 0 ? static_cast<float>(i) / static_cast<float>(steps) : 0.0f;
}

float stepSize(int steps) {
    return steps > 0 ? 1.0f / static_cast<float>(steps) : 0.0f;
}

}  // namespace

Vec3 DrawGL::vertexCache{0, 0, 0};
Color DrawGL::colorCache{0, 0, 0, 0};
bool DrawGL::firstVertex = true;

void DrawGL::Rect(const stagehand::Rect& rect, bool fill, Color color) {
    const float w = rect.width, h = rect.height;
    if (fill) {
        draw::begin(PrimitiveKind::Quads);
        draw::color(color);
        draw::vertex(0, 0, 0);
        draw::vertex(w, 0, 0);
        draw::vertex(w, h, 0);
        draw::vertex(0, h, 0);
    } else {
        draw::begin(PrimitiveKind::Lines);
        draw::color(color);
        const Vec3 corners[] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
        // Separate lines need both ends of each edge, 8 vertices in all; the modulo joins corner 3
        // back to corner 0.
        for (int edge = 0; edge < 4; ++edge) {
            draw::vertex(corners[edge]);
            draw::vertex(corners[(edge + 1) % 4]);
        }
    }
    draw::end();
}

void DrawGL::Line(Vec2 p1, Vec2 p2, Color color) {
    draw::begin(PrimitiveKind::Lines);
    draw::color(color);
    draw::vertex(p1.x, p1.y, 0);
    draw::vertex(p2.x, p2.y, 0);
    draw::end();
}

void DrawGL::Begin(PrimitiveKind mode) {
    draw::begin(mode);
    firstVertex = true;
}

void DrawGL::LineStrip(Vec3 vertex, Color color) {
    if (firstVertex) {
        firstVertex = false;
    } else {
        // The cached point is emitted again as the start of the new segment, with its own colour
        // set first so that the segment shades between the two. Points A, B, C thus produce A-B
        // and then B-C.
        draw::color(colorCache);
        draw::vertex(vertexCache);
        draw::color(color);
        draw::vertex(vertex);
    }
    vertexCache = vertex;
    colorCache = color;
}

void DrawGL::Curve(std::span<const Vec3> vertices, std::span<const Color> colors, int segments,
                   bool closed, InterpolationMode mode) {
    const int steps = stepCount(vertices.size(), segments);
    draw::begin(PrimitiveKind::LineStrip);
    for (int i = 0; i <= steps && !vertices.empty(); ++i) {
        const float t = stepPosition(i, steps);
        draw::color(Spline::Tween(t, colors, closed, mode));
        draw::vertex(Spline::Tween(t, vertices, closed, mode));
    }
    draw::end();
}

void DrawGL::CurveVector(std::span<const Vec3> vertices, std::span<const Color> colors, float width,
                         int segments, bool closed, InterpolationMode mode) {
    const int steps = stepCount(vertices.size(), segments);
    const float step = stepSize(steps);
    const float half = width / 2;
    Vec3 prev{0, 0, 0};
    draw::begin(PrimitiveKind::TriangleStrip);
    for (int i = 0; i <= steps && !vertices.empty(); ++i) {
        const float t = stepPosition(i, steps);
        const Vec3 p = Spline::Tween(t, vertices, closed, mode);
        // The first step has no previous point, so it looks ahead by one step; later steps take
        // the direction from the point before.
        const Vec3 d =
            normalized(i == 0 ? Spline::Tween(t + step, vertices, closed, mode) - p : p - prev);
        // Closed ends share one fixed offset because the look-ahead direction at the start and the
        // look-back direction at the end can differ, which would leave the ribbon's edges
        // mismatched at the seam.
        const Vec3 o = closed && (i == 0 || i == steps) ? Vec3::up() : cross(d, kForward);
        draw::color(Spline::Tween(t, colors, closed, mode));
        draw::vertex(p + o * half);
        draw::vertex(p - o * half);
        prev = p;
    }
    draw::end();
}

void DrawGL::RingVector(std::span<const Vec3> vertices, std::span<const Color> primaryColors,
                        std::span<const Color> secondaryColors, float width, int segments,
                        bool anchored, float anchoredDiameter, InterpolationMode mode) {
    const int steps = stepCount(vertices.size(), segments);
    const float step = stepSize(steps);
    const float half = width / 2;
    const float innerRadius = anchoredDiameter / 2;
    draw::begin(PrimitiveKind::TriangleStrip);
    for (int i = 0; i <= steps && !vertices.empty(); ++i) {
        const float t = stepPosition(i, steps);
        const Vec3 p = Spline::Tween(t, vertices, true, mode);
        Vec3 d;
        if (i == 0) {
            const Vec3 q = Spline::Tween(t + step, vertices, true, mode);
            vertexCache = q;
            d = q - p;
        } else {
            // vertexCache holds the previous step's point here, stored at the end of each pass.
            d = p - vertexCache;
        }
        d = normalized(d);
        const Vec3 o = i == 0 || i == steps ? Vec3::up() : cross(d, kForward);
        draw::color(Spline::Tween(t, primaryColors, true, mode));
        draw::vertex(p + o * half);
        draw::color(Spline::Tween(t, secondaryColors, true, mode));
        // The anchored inner vertex lies on the line from the origin through p, so the loop should
        // surround the origin. An anchoredDiameter of 6 puts it 3 units out, whatever the width.
        draw::vertex(anchored ? normalized(p) * innerRadius : p - o * half);
        vertexCache = p;
    }
    draw::end();
}

void DrawGL::Graph(std::span<const float> values, float range, float width, float height,
                   Color color, InterpolationMode mode) {
    draw::begin(PrimitiveKind::LineStrip);
    for (int x = 0; static_cast<float>(x) < width; ++x) {
        // Dividing by width - 1 makes the last sample land exactly on 1: width 100 runs x from 0
        // to 99 and ends at 99 / 99.
        const float v = Spline::Tween(static_cast<float>(x) / (width - 1), values, false, mode);
        // Larger values get a smaller y: with range 2 and height 50, a value of 0.5 gives 50 *
        // 0.75 = 37.5. Values beyond the range stay at y = 0.
        const float y = height * std::clamp(1 - v / range, 0.0f, 1.0f);
        draw::color(color);
        draw::vertex(static_cast<float>(x), y, 0);
    }
    draw::end();
}

}  // namespace stagehand
