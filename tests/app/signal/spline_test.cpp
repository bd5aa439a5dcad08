// Tests of spline interpolation over float, point and colour arrays: the published values in
// both modes, open and closed, and reads at positions outside 0 ... 1. Arrays live in vectors
// of exact size so that the address sanitizer catches any read past an end. Main thread only.
#include "app/signal/spline.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace stagehand {
namespace {

constexpr auto Linear = InterpolationMode::Linear;
constexpr auto Curve = InterpolationMode::Curve;
const auto kUnknownMode = static_cast<InterpolationMode>(2);

struct TweenCase {
    std::vector<float> values;
    bool closed;
    float position;
    float linear, curve;  // expected in each mode
};

// The published values, shared by all three variants.
const TweenCase kCases[] = {
    {{0, 10}, false, 0.5f, 5.0f, 5.0f},
    {{0, 10, 20}, false, 0.25f, 5.0f, 4.375f},  // the first span bends toward the end entry
    {{0, 10, 20, 30, 40}, false, 0.375f, 15.0f, 15.0f},  // interior spans stay straight
    {{0, 10, 20}, false, 1.0f, 20.0f, 20.0f},
    {{0, 10, 20}, false, 0.0f, 0.0f, 0.0f},
    {{0, 10, 20, 0}, true, 1.0f / 6.0f, 5.0f, 3.125f},
    {{0, 10, 20, 0}, true, 5.0f / 6.0f, 10.0f, 10.0f},
    {{0, 10, 20, 0}, true, 0.0f, 0.0f, 0.0f},
    {{0, 10, 20, 0}, true, 1.0f, 0.0f, 0.0f},
    // Below 0: index 0, the fraction clamped away in Linear and extrapolated in Curve.
    {{0, 10, 20}, false, -0.25f, 0.0f, 0.625f},
    // Above 1: held at the last entry's span instead of reading past the array.
    {{0, 10, 20}, false, 1.25f, 20.0f, 20.625f},
    {{0, 10, 20}, false, 1.5f, 20.0f, 20.0f},
    {{0, 10, 20}, false, 7.0f, 20.0f, 20.0f},
    {{0, 10, 20, 0}, true, 1.5f, 5.0f, 3.125f},
};

testing::Message describe(const TweenCase& c) {
    testing::Message m;
    m << (c.closed ? "closed" : "open") << " [";
    for (float v : c.values) m << v << " ";
    m << "] at " << c.position;
    return m;
}

// A point and a colour that carry v in every channel, scaled differently per channel.
Vec3 pointOf(float v) {
    return {v, 2.0f * v, -v};
}

Color colourOf(float v, float alpha) {
    return {v, 0.5f * v, -v, alpha};
}

TEST(Spline, FloatTweenGivesThePublishedValues) {
    for (const TweenCase& c : kCases) {
        SCOPED_TRACE(describe(c));
        EXPECT_NEAR(Spline::Tween(c.position, c.values, c.closed, Linear), c.linear, 1e-5f);
        EXPECT_NEAR(Spline::Tween(c.position, c.values, c.closed, Curve), c.curve, 1e-5f);
    }
}

TEST(Spline, PointTweenInterpolatesEachComponent) {
    for (const TweenCase& c : kCases) {
        SCOPED_TRACE(describe(c));
        std::vector<Vec3> points;
        for (float v : c.values) points.push_back(pointOf(v));
        for (const auto& [mode, expected] : {std::pair{Linear, c.linear}, {Curve, c.curve}}) {
            const Vec3 p = Spline::Tween(c.position, points, c.closed, mode);
            const Vec3 e = pointOf(expected);
            EXPECT_NEAR(p.x, e.x, 1e-5f);
            EXPECT_NEAR(p.y, e.y, 1e-5f);
            EXPECT_NEAR(p.z, e.z, 1e-5f);
        }
    }
}

TEST(Spline, ColourTweenBlendsAlphaOnlyInLinearMode) {
    for (const TweenCase& c : kCases) {
        SCOPED_TRACE(describe(c));
        std::vector<Color> colours;
        for (float v : c.values) colours.push_back(colourOf(v, 0.5f));
        for (const auto& [mode, expected, alpha] :
             {std::tuple{Linear, c.linear, 0.5f}, {Curve, c.curve, 1.0f}}) {
            const Color got = Spline::Tween(c.position, colours, c.closed, mode);
            const Color e = colourOf(expected, alpha);
            EXPECT_NEAR(got.r, e.r, 1e-5f);
            EXPECT_NEAR(got.g, e.g, 1e-5f);
            EXPECT_NEAR(got.b, e.b, 1e-5f);
            EXPECT_EQ(got.a, e.a);
        }
    }
}

TEST(Spline, ColourAlphaBlendsBetweenEntriesInLinearMode) {
    const std::vector<Color> colours{{0, 0, 0, 0.0f}, {0, 0, 0, 1.0f}};
    EXPECT_NEAR(Spline::Tween(0.25f, colours, false, Linear).a, 0.25f, 1e-6f);
    EXPECT_EQ(Spline::Tween(0.25f, colours, false, Curve).a, 1.0f);
}

TEST(Spline, CubicIsTheCurveModeFormula) {
    EXPECT_EQ(Spline::Cubic(0, 0, 10, 20, 0.5f), 4.375f);
    EXPECT_EQ(Spline::Cubic(20, 0, 10, 20, 0.5f), 3.125f);
    EXPECT_EQ(Spline::Cubic(3, 7, 11, 13, 0.0f), 7.0f);
    EXPECT_EQ(Spline::Cubic(3, 7, 11, 13, 1.0f), 11.0f);
}

TEST(Spline, EmptyAndSingleEntryArrays) {
    const std::vector<float> none;
    const std::vector<Vec3> noPoints;
    const std::vector<Color> noColours;
    EXPECT_EQ(Spline::Tween(0.5f, none, false, Curve), 0.0f);
    EXPECT_EQ(Spline::Tween(0.5f, noPoints, true, Linear), Vec3::zero());
    // Callers never pass an empty colour array; it reads nothing and gives opaque black.
    EXPECT_EQ(Spline::Tween(0.5f, noColours, false, Linear), Color::black());

    const std::vector<float> one{7.0f};
    const std::vector<Vec3> onePoint{{1, 2, 3}};
    const std::vector<Color> oneColour{{0.1f, 0.2f, 0.3f, 0.4f}};
    for (float position : {0.0f, 0.5f, 1.0f, 3.0f, -2.0f}) {
        for (bool closed : {false, true}) {
            SCOPED_TRACE(testing::Message() << position << (closed ? " closed" : " open"));
            for (InterpolationMode mode : {Linear, Curve, kUnknownMode}) {
                EXPECT_EQ(Spline::Tween(position, one, closed, mode), 7.0f);
                EXPECT_EQ(Spline::Tween(position, onePoint, closed, mode), (Vec3{1, 2, 3}));
            }
            EXPECT_EQ(Spline::Tween(position, oneColour, closed, Linear), oneColour[0]);
            const Color opaque{0.1f, 0.2f, 0.3f, 1.0f};
            EXPECT_EQ(Spline::Tween(position, oneColour, closed, Curve), opaque);
        }
    }
}

TEST(Spline, AnUnknownModeGivesTheNeutralValue) {
    const std::vector<float> values{0, 10, 20};
    const std::vector<Vec3> points{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    const std::vector<Color> colours{Color::white(), Color::white(), Color::white()};
    for (InterpolationMode mode : {kUnknownMode, static_cast<InterpolationMode>(-1)}) {
        EXPECT_EQ(Spline::Tween(0.5f, values, false, mode), 0.0f);
        EXPECT_EQ(Spline::Tween(0.5f, points, true, mode), Vec3::zero());
        EXPECT_EQ(Spline::Tween(0.5f, colours, false, mode), Color::black());
    }
}

TEST(Spline, WildPositionsStayInsideTheArray) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> values{0, 10, 20, 0};
    const std::vector<Vec3> points{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}};
    const std::vector<Color> colours(4, Color::white());
    for (float position : {inf, -inf, nan, 1e30f, -1e30f, 2.0f, -3.5f}) {
        for (bool closed : {false, true}) {
            for (InterpolationMode mode : {Linear, Curve}) {
                // Only the reads matter here; the sanitizer reports any past the ends.
                (void)Spline::Tween(position, values, closed, mode);
                (void)Spline::Tween(position, points, closed, mode);
                (void)Spline::Tween(position, colours, closed, mode);
            }
        }
    }
    // Two entries, closed: every index wraps onto the first.
    const std::vector<float> pair{4.0f, 4.0f};
    EXPECT_EQ(Spline::Tween(0.7f, pair, true, Curve), 4.0f);
}

}  // namespace
}  // namespace stagehand
