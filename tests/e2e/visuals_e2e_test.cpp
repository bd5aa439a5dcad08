// End-to-end test of the visuals demo: the binary headless with a 1 kHz sine as its microphone,
// checked through a screenshot. The bar and the meter column of the band holding 1 kHz are lit,
// their neighbours rest, and the vector ring's centre stays dark.
#include <gtest/gtest.h>

#include "app_run.h"
#include "engine/render/image.h"

namespace stagehand {
namespace {

class VisualsRun : public AppRun {
  protected:
    VisualsRun() { startArguments = "--scene VisualsDemo "; }
};

// The pixel at (x, y) counted from the top-left corner, as in the picture.
Color pixelFromTop(const Image& image, int x, int y) {
    return image.pixel(x, image.height() - 1 - y);
}

TEST_F(VisualsRun, ASineLightsItsBandInTheLayouts) {
    const AppResult r = run("--mic sine:1000:0.5 --script '" STAGEHAND_E2E_SCRIPTS "/visuals.txt'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::string error;
    const auto shot = Image::loadPng(out / "visuals.png", &error);
    ASSERT_TRUE(shot) << error;
    ASSERT_EQ(shot->width(), 540);

    const Color bar = pixelFromTop(*shot, 286, 450);  // the 1 kHz bar of the row, half way up
    EXPECT_GT(bar.g, 0.8f);
    EXPECT_LT(bar.r, 0.3f);
    const Color quietBar = pixelFromTop(*shot, 36, 450);  // the lowest band: background
    EXPECT_LT(quietBar.r + quietBar.g + quietBar.b, 0.2f);
    const Color segment = pixelFromTop(*shot, 145, 760);  // the 1 kHz meter column, near the top
    EXPECT_GT(segment.r, 0.8f);
    const Color restingSegment = pixelFromTop(*shot, 60, 760);
    EXPECT_LT(restingSegment.r, 0.2f);
    const Color ringCentre = pixelFromTop(*shot, 135, 187);
    EXPECT_LT(ringCentre.r + ringCentre.g + ringCentre.b, 0.2f);
}

}  // namespace
}  // namespace stagehand
