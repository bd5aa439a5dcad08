// Tests of the size a desktop window opens at against the display's usable area.
#include <gtest/gtest.h>

#include "backends/sdl2/video/window_fit.h"

namespace stagehand {
namespace {

TEST(WindowFit, TheSizeAskedUnlessTheDisplayIsSmallerThenShrunkKeepingItsAspect) {
    struct Case {
        PixelSize asked, usable, expected;
    };
    const Case cases[] = {
        // Fits: as asked, up to the usable area itself.
        {{540, 960}, {1920, 1040}, {540, 960}},
        {{1920, 1040}, {1920, 1040}, {1920, 1040}},
        // A portrait 1080 x 1920 on a 1080-pixel monitor with a 40-pixel task bar: 1040 high,
        // 1040 * 1080 / 1920 = 585 wide.
        {{1080, 1920}, {1920, 1040}, {585, 1040}},
        // A landscape 1920 x 1080 on the same monitor: the height binds, 1040 * 16 / 9 = 1848.
        {{1920, 1080}, {1920, 1040}, {1848, 1040}},
        // Too wide rather than too tall: the width binds.
        {{2400, 1080}, {1280, 1000}, {1280, 576}},
        // Both sides over, the width tighter.
        {{4000, 2000}, {1000, 900}, {1000, 500}},
        // An unknown usable area (no display answered) or a bad size asked: left as asked.
        {{1080, 1920}, {0, 0}, {1080, 1920}},
        {{0, 1920}, {1920, 1040}, {0, 1920}},
        // Never below a pixel.
        {{100000, 1}, {100, 100}, {100, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fitWindowToDisplay(c.asked, c.usable), c.expected)
            << c.asked.width << "x" << c.asked.height << " in " << c.usable.width << "x"
            << c.usable.height;
}

}  // namespace
}  // namespace stagehand
