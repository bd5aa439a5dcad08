// Tests of colour gradient evaluation: linear blending between keys, clamping, missing keys.
#include "engine/render/color_gradient.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stagehand {
namespace {

// Evaluates gradients at chosen positions and compares the colours channel by channel, with a
// tolerance for the rounding of the blend. Gradients are built either from evenly spaced colours
// or from separate lists of colour and alpha keys, and the tests cover both routes.
void expectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

struct Sample {
    float position;
    Color expected;
};

TEST(ColorGradient, TwoKeysBlendLinearlyAndClampOutside) {
    auto g = ColorGradient::evenlySpaced({{0.1f, 0.1f, 0.1f, 1}, {1, 0.5f, 0, 1}});
    // Halfway, red is (0.1 + 1) / 2 = 0.55. NaN fails every ordered comparison, so it needs a
    // defined result of its own: the first key's colour.
    const Sample samples[] = {{0, {0.1f, 0.1f, 0.1f, 1}},      {1, {1, 0.5f, 0, 1}},
                              {0.5f, {0.55f, 0.3f, 0.05f, 1}}, {-3, {0.1f, 0.1f, 0.1f, 1}},
                              {1.7f, {1, 0.5f, 0, 1}},         {NAN, {0.1f, 0.1f, 0.1f, 1}}};
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.position);
        expectColor(g.evaluate(s.position), s.expected);
    }
}

TEST(ColorGradient, SevenEvenKeysGiveTheMiddleKeyAtOneHalf) {
    auto g = ColorGradient::evenlySpaced({{1, 0, 0, 1},
                                          {1, 0.5f, 0, 1},
                                          {1, 0.9215686f, 0.01568628f, 1},
                                          {0, 1, 0, 1},
                                          {0, 1, 1, 1},
                                          {0, 0, 1, 1},
                                          {1, 0, 1, 1}});
    expectColor(g.evaluate(0.5f), {0, 1, 0, 1});
    // Seven keys leave six gaps of 1/6, so 1/12 is the middle of the first gap and green is 0.5 /
    // 2 = 0.25.
    expectColor(g.evaluate(1.0f / 12), {1, 0.25f, 0, 1});
    EXPECT_EQ(g.colorKeys().size(), 7u);
}

TEST(ColorGradient, KeysAwayFromTheEndsHoldTheirColourBeyondThem) {
    // Sorting puts blue at 0.25 before red at 0.75, which makes 0.5 their midpoint. The single
    // alpha key holds 0.2 at all three positions.
    ColorGradient g({{{1, 0, 0, 1}, 0.75f}, {{0, 0, 1, 1}, 0.25f}},  // given out of order
                    {{0.2f, 0.5f}});
    expectColor(g.evaluate(0.1f), {0, 0, 1, 0.2f});
    expectColor(g.evaluate(0.5f), {0.5f, 0, 0.5f, 0.2f});
    expectColor(g.evaluate(0.9f), {1, 0, 0, 0.2f});
}

TEST(ColorGradient, AlphaKeysBlendIndependentlyOfColourKeys) {
    // The colour key's own alpha of 0.3 plays no part. Once sorted, the alpha keys rise from 0 to
    // 1 over the first half, giving 0.5 at 0.25.
    ColorGradient g({{{1, 1, 1, 0.3f}, 0}}, {{0, 0}, {1, 0.5f}, {0, 1}});
    expectColor(g.evaluate(0.25f), {1, 1, 1, 0.5f});
    expectColor(g.evaluate(0.5f), {1, 1, 1, 1});
}

TEST(ColorGradient, WithoutKeysItIsOpaqueWhite) {
    ColorGradient g;
    expectColor(g.evaluate(0.3f), Color::white());
    // Without alpha keys the result is opaque, even though the colour key itself has alpha 0.
    ColorGradient colourOnly({{{0, 0, 0, 0}, 0.5f}}, {});
    expectColor(colourOnly.evaluate(0.9f), {0, 0, 0, 1});
}

TEST(ColorGradient, KeyPositionsAreClampedToTheUnitRange) {
    ColorGradient g({{{1, 0, 0, 1}, -1}, {{0, 1, 0, 1}, 2}}, {});
    EXPECT_EQ(g.colorKeys()[0].position, 0);
    EXPECT_EQ(g.colorKeys()[1].position, 1);
    expectColor(g.evaluate(0.5f), {0.5f, 0.5f, 0, 1});
}

}  // namespace
}  // namespace stagehand
