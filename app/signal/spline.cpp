// Spline interpolation over float, point and colour arrays. Any thread.
#include "app/signal/spline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "app/signal/scalar_math.h"

namespace stagehand {
namespace {

// The span around a position: the entry before it (c), after it (d), and their outer
// neighbours (p before c, q after d), with the integer part and the position scaled to the
// array (x). Every index lies within the array.
struct SplineSpan {
    std::size_t p, c, d, q;
    float x;
    std::int64_t whole;
};

// Wraps an index onto a closed array of last + 1 entries whose last entry repeats the first:
// last + 1 becomes 1 and -1 becomes last - 1. A single entry wraps everything onto 0.
std::int64_t wrapClosed(std::int64_t index, std::int64_t last) {
    if (last <= 0) return 0;
    const std::int64_t wrapped = index % last;
    return wrapped < 0 ? wrapped + last : wrapped;
}

SplineSpan locate(float normalizedIndex, std::size_t count, bool closed) {
    const auto last = static_cast<std::int64_t>(count) - 1;
    const float x = static_cast<float>(last) * normalizedIndex;
    const std::int64_t whole = truncateToInt<std::int64_t>(x);
    // A position above 1 would index past the end; hold it at the last entry.
    const std::int64_t c = std::clamp<std::int64_t>(whole, 0, last);
    std::int64_t p, d, q;
    if (closed) {
        p = wrapClosed(c - 1, last);
        d = wrapClosed(c + 1, last);
        q = wrapClosed(c + 2, last);
    } else {
        p = std::max<std::int64_t>(c - 1, 0);
        d = std::min(c + 1, last);
        q = std::min(c + 2, last);
    }
    return {static_cast<std::size_t>(p),
            static_cast<std::size_t>(c),
            static_cast<std::size_t>(d),
            static_cast<std::size_t>(q),
            x,
            whole};
}

float fractionOf(const SplineSpan& span) {
    return span.x - static_cast<float>(span.whole);
}

}  // namespace

float Spline::Cubic(float v0, float v1, float v2, float v3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h11 = t3 - t2;
    return h00 * v1 + h01 * v2 + h10 * (v2 - v0) / 2.0f + h11 * (v3 - v1) / 2.0f;
}

float Spline::Tween(float normalizedIndex, std::span<const float> values, bool closed,
                    InterpolationMode interpolationMode) {
    if (values.empty()) return 0.0f;
    if (values.size() == 1) return values[0];
    const SplineSpan span = locate(normalizedIndex, values.size(), closed);
    const float f = fractionOf(span);
    switch (interpolationMode) {
        case InterpolationMode::Linear:
            return clampedLerp(values[span.c], values[span.d], f);
        case InterpolationMode::Curve:
            return Cubic(values[span.p], values[span.c], values[span.d], values[span.q], f);
    }
    return 0.0f;
}

Vec3 Spline::Tween(float normalizedIndex, std::span<const Vec3> values, bool closed,
                   InterpolationMode interpolationMode) {
    if (values.empty()) return Vec3::zero();
    if (values.size() == 1) return values[0];
    const SplineSpan span = locate(normalizedIndex, values.size(), closed);
    const float f = fractionOf(span);
    const Vec3 p0 = values[span.p], p1 = values[span.c], p2 = values[span.d], p3 = values[span.q];
    switch (interpolationMode) {
        case InterpolationMode::Linear:
            return {clampedLerp(p1.x, p2.x, f), clampedLerp(p1.y, p2.y, f),
                    clampedLerp(p1.z, p2.z, f)};
        case InterpolationMode::Curve:
            return {Cubic(p0.x, p1.x, p2.x, p3.x, f), Cubic(p0.y, p1.y, p2.y, p3.y, f),
                    Cubic(p0.z, p1.z, p2.z, p3.z, f)};
    }
    return Vec3::zero();
}

Color Spline::Tween(float normalizedIndex, std::span<const Color> values, bool closed,
                    InterpolationMode interpolationType) {
    // Callers always pass at least one colour; an empty array reads nothing.
    if (values.empty()) return Color::black();
    // No one-entry shortcut here: every index of a single entry resolves to 0.
    const SplineSpan span = locate(normalizedIndex, values.size(), closed);
    const float f = std::fmod(span.x, 1.0f);
    const Color c0 = values[span.p], c1 = values[span.c], c2 = values[span.d], c3 = values[span.q];
    switch (interpolationType) {
        case InterpolationMode::Linear:
            return {clampedLerp(c1.r, c2.r, f), clampedLerp(c1.g, c2.g, f),
                    clampedLerp(c1.b, c2.b, f), clampedLerp(c1.a, c2.a, f)};
        case InterpolationMode::Curve:
            return {Cubic(c0.r, c1.r, c2.r, c3.r, f), Cubic(c0.g, c1.g, c2.g, c3.g, f),
                    Cubic(c0.b, c1.b, c2.b, c3.b, f), 1.0f};
    }
    return Color::black();
}

}  // namespace stagehand
