// The clamped linear conversion.
#include "app/mixer/math_utils.h"

#include <cmath>

#include "gtest/gtest.h"

namespace stagehand {
namespace {

TEST(MathUtilsTest, LinearConversionMapsAndClamps) {
    struct Case {
        float v, oMin, oMax, nMin, nMax, expected;
    };
    for (Case c :
         {Case{5, 0, 10, 20, 340, 180}, Case{20, 0, 10, 20, 340, 340}, Case{-1, 0, 10, 20, 340, 20},
          Case{0, -1, 1, 20, 340, 180}, Case{0.5f, 0, 1, -80, 20, -30},
          // With nMin > nMax the upper bound wins for everything above it.
          Case{5, 0, 10, 1, 0, 0},
          // An empty original range: above it maps to the top, below it to the bottom.
          Case{3, 2, 2, 20, 340, 340}, Case{1, 2, 2, 20, 340, 20}}) {
        EXPECT_FLOAT_EQ(MathUtils::linearConversion(c.v, c.oMin, c.oMax, c.nMin, c.nMax),
                        c.expected)
            << c.v << " from " << c.oMin << ".." << c.oMax << " onto " << c.nMin << ".." << c.nMax;
    }
    EXPECT_TRUE(std::isnan(MathUtils::linearConversion(NAN, 0, 1, 0, 1)));
    EXPECT_TRUE(std::isnan(MathUtils::linearConversion(2, 2, 2, 20, 340)));  // 0 / 0
}

}  // namespace
}  // namespace stagehand
