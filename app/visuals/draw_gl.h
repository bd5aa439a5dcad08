// Immediate-mode drawing operations on the drawing context that is drawing now: a rectangle, a
// line, chains of coloured segments, thin curves, ribbons and closed bands along smoothed
// polylines, and a value graph. Every vertex is emitted in the current drawing matrix and draw
// state; the caller sets both. The curves sample their arrays with Spline.
//
// Main thread only, inside rendering: the three static caches below are shared by all callers
// and not protected. Nothing is allocated.
#pragma once

#include <span>

#include "app/signal/frequency_types.h"
#include "engine/core/math.h"
#include "engine/render/render_backend.h"

namespace stagehand {

class DrawGL {
  public:
    DrawGL() = delete;

    // Last point of a LineStrip chain; RingVector also keeps its previous point here.
    static Vec3 vertexCache;
    // Colour of that last LineStrip point.
    static Color colorCache;
    // The next LineStrip call starts a chain.
    static bool firstVertex;

    // A filled (quads) or outlined (lines) rectangle from the origin to (width, height). The
    // rectangle's x and y are ignored: the caller places it with the matrix.
    static void Rect(const stagehand::Rect& rect, bool fill, Color color);
    // One segment in the z = 0 plane.
    static void Line(Vec2 p1, Vec2 p2, Color color);
    // Begins a primitive and starts a new LineStrip chain. The caller ends the primitive.
    static void Begin(PrimitiveKind mode);
    // Between Begin(Lines) and the end: the segment from the previous point of the chain to this
    // one, shading from its colour to this one. The first call of a chain only remembers.
    static void LineStrip(Vec3 vertex, Color color);
    // A line strip through segments steps per span: segments * (n - 1) + 1 vertices.
    static void Curve(std::span<const Vec3> vertices, std::span<const Color> colors, int segments,
                      bool closed, InterpolationMode mode);
    // A triangle strip of the given width along the smoothed curve, two vertices per step
    // (p + side * width/2 first, side = tangent x forward). A closed curve's end steps are
    // offset straight up.
    static void CurveVector(std::span<const Vec3> vertices, std::span<const Color> colors,
                            float width, int segments, bool closed, InterpolationMode mode);
    // A closed band along the smoothed loop: outer vertex in the primary colour, inner vertex in
    // the secondary colour; anchored, the inner vertices lie on a circle of anchoredDiameter.
    static void RingVector(std::span<const Vec3> vertices, std::span<const Color> primaryColors,
                           std::span<const Color> secondaryColors, float width, int segments,
                           bool anchored, float anchoredDiameter, InterpolationMode mode);
    // A line strip of the values at x = 0 ... width - 1 (sampled at x / (width - 1)), at height
    // * clamp(1 - value / range, 0, 1). Callers pass a whole width of at least 2.
    static void Graph(std::span<const float> values, float range, float width, float height,
                      Color color, InterpolationMode mode);
};

}  // namespace stagehand
