// Checks that a laid-out screen fits the display it is shown on, the way a user meets it: every
// control can be reached (its centre on the screen) and pressed alone (no two overlap, each at
// least 48 dp across at the display's density), and no text runs out of its box (into its
// neighbours) or off the screen. Content inside a scroll view is judged where it lies inside the
// view; what is scrolled partly out of view can be scrolled in and is not faulted. Only what a
// modal dialog leaves reachable counts while one is open. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace stagehand {
class World;
}

namespace stagehand::testing {

// A display shape: its size in pixels and its density.
struct DisplayShape {
    int width = 0;
    int height = 0;
    float dpi = 0;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// The smallest touch target, in pixels, at a density: 48 dp (a dp is 1/160 inch).
inline float minimumTouchPixels(float dpi) {
    return 48 * dpi / 160;
}

// What does not fit, one line each naming the element ("" when everything fits). Lays out the
// world's canvases for its current screen first.
std::vector<std::string> screenFitProblems(World& world, const DisplayShape& shape);

}  // namespace stagehand::testing
