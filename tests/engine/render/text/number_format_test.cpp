// Tests of fixed-decimal number formatting and the decimal separator.
#include "engine/render/text/number_format.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stagehand {
namespace {

// One row of the rounding table; the expected text also serves as the trace label when a row
// fails.
struct Case {
    float value;
    int decimals;
    const char* expected;
};

TEST(FormatFixed, RoundsToTheCountOfDecimals) {
    // Rounding works on the stored float. 2.5 and 94.25 are exact ties and go away from zero,
    // while 1.005f is stored slightly below 1.005 and gives 1.00. A result of zero loses its minus
    // sign, a negative count of decimals acts as 0, and 12 is cut to 9.
    const Case cases[] = {
        {3.14159f, 1, "3.1"},
        {3.14159f, 0, "3"},
        {2.5f, 0, "3"},
        {-2.5f, 0, "-3"},
        {0.25f, 1, "0.3"},
        {0.05f, 1, "0.1"},
        {1.005f, 2, "1.00"},
        {99.96f, 1, "100.0"},
        {-0.04f, 1, "0.0"},
        {-0.0f, 2, "0.00"},
        {94.25f, 1, "94.3"},
        {120.0f, 1, "120.0"},
        {1e20f, 1, "100000002004087734272.0"},
        {7.0f, -2, "7"},
        {0.123456789f, 12, "0.123456791"},
        {-45.678f, 1, "-45.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(formatFixed(c.value, c.decimals, '.'), c.expected);
    }
}

TEST(FormatFixed, UsesTheGivenSeparator) {
    EXPECT_EQ(formatFixed(3.14159f, 1, ','), "3,1");
    EXPECT_EQ(formatFixed(12.0f, 0, ','), "12");
}

TEST(FormatFixed, NumbersThatAreNotFinite) {
    EXPECT_EQ(formatFixed(NAN, 1, '.'), "NaN");
    EXPECT_EQ(formatFixed(INFINITY, 1, '.'), "Infinity");
    EXPECT_EQ(formatFixed(-INFINITY, 1, '.'), "-Infinity");
}

TEST(FormatFixed, TheSeparatorCanBeOverriddenAndRestored) {
    char fromLocale = decimalSeparator();
    // The override outlasts this call and applies wherever no separator is passed, so it must be
    // undone before the test ends.
    setDecimalSeparator(',');
    EXPECT_EQ(formatFixed(3.14159f, 1), "3,1");
    // A null character is no separator but the request to return to the one read at the start.
    setDecimalSeparator('\0');
    EXPECT_EQ(decimalSeparator(), fromLocale);
    EXPECT_EQ(formatFixed(3.14159f, 1), std::string("3") + fromLocale + "1");
}

}  // namespace
}  // namespace stagehand
