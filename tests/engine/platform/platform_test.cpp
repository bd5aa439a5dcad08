// Tests of the platform service: orientation turns, the box a desktop window shows a screen of
// the other orientation in, safe area, density.
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/log.h"

namespace stagehand {
namespace {

struct Resize {
    int width, height;
};

class DesktopPlatform : public ::testing::Test {
  protected:
    DesktopPlatform() : platform(DeviceType::Desktop, 540, 960) {
        platform.setResizeRequest([this](int w, int h) { requests.push_back({w, h}); });
    }
    Platform platform;
    std::vector<Resize> requests;
};

TEST_F(DesktopPlatform, TurningToLandscapeSwapsTheWindowSizeAtOnce) {
    platform.setOrientation(ScreenOrientation::Landscape);
    EXPECT_EQ(platform.orientation(), ScreenOrientation::Landscape);
    EXPECT_EQ(platform.screenWidth(), 960);
    EXPECT_EQ(platform.screenHeight(), 540);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].width, 960);
    EXPECT_EQ(requests[0].height, 540);
}

TEST_F(DesktopPlatform, TurningToTheOrientationItHasChangesNothing) {
    platform.setOrientation(ScreenOrientation::Portrait);
    platform.setOrientation(ScreenOrientation::Landscape);
    platform.setOrientation(ScreenOrientation::Landscape);
    EXPECT_EQ(requests.size(), 1u);
    platform.setOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(platform.screenWidth(), 540);
    EXPECT_EQ(platform.screenHeight(), 960);
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(DesktopPlatform, SafeAreaIsTheWholeScreenUnlessOverridden) {
    EXPECT_EQ(platform.safeArea(), (Rect{0, 0, 540, 960}));
    platform.overrideSafeArea({0, 40, 540, 880});
    EXPECT_EQ(platform.safeArea(), (Rect{0, 40, 540, 880}));
    platform.clearSafeAreaOverride();
    platform.setScreenSize(800, 600);
    EXPECT_EQ(platform.safeArea(), (Rect{0, 0, 800, 600}));
}

// A window that keeps its size (no resize request) shows a screen of the other orientation in a
// centred box of its own shape turned; a window that turns, a phone, a square window and a
// screen that asked nothing show on the whole screen.
TEST(Platform, AWindowThatKeepsItsSizeBoxesAScreenOfTheOtherOrientation) {
    struct Case {
        DeviceType device;
        int width, height;
        bool turns;
        std::optional<ScreenOrientation> asked;
        Rect box;
    };
    using O = ScreenOrientation;
    const DeviceType desktop = DeviceType::Desktop, phone = DeviceType::Handheld;
    for (const Case& c : {
             Case{desktop, 1920, 1080, false, O::Portrait, {656.25f, 0, 607.5f, 1080}},
             Case{desktop, 1080, 1920, false, O::Landscape, {0, 656.25f, 1080, 607.5f}},
             Case{desktop, 1920, 1080, false, O::Landscape, {0, 0, 1920, 1080}},
             Case{desktop, 1920, 1080, false, std::nullopt, {0, 0, 1920, 1080}},
             Case{desktop, 1000, 1000, false, O::Landscape, {0, 0, 1000, 1000}},
             Case{phone, 2400, 1080, false, O::Portrait, {0, 0, 2400, 1080}},
             Case{desktop, 1920, 1080, true, O::Portrait, {0, 0, 1080, 1920}},
         }) {
        Platform p(c.device, c.width, c.height);
        if (c.turns) p.setResizeRequest([](int, int) {});
        if (c.asked) p.setOrientation(*c.asked);
        EXPECT_EQ(p.screenBox(), c.box) << c.width << "x" << c.height << " turns " << c.turns;
    }
}

TEST(Platform, WithoutAWindowTheSizeStays) {
    Platform phone(DeviceType::Handheld, 1080, 1920);
    phone.setOrientation(ScreenOrientation::Landscape);
    EXPECT_EQ(phone.orientation(), ScreenOrientation::Landscape);
    EXPECT_EQ(phone.screenWidth(), 1080);
}

TEST(Platform, DensityGivesPixelsPerCentimetreAndRefusesNonsense) {
    Platform p(DeviceType::Desktop, 540, 960, 254.0f);
    EXPECT_FLOAT_EQ(p.pixelsPerCentimetre(), 100.0f);
    LogCapture logs;
    p.setDpi(0);
    p.setDpi(-5);
    EXPECT_FLOAT_EQ(p.dpi(), 254.0f);
    EXPECT_EQ(logs.count(LogLevel::Warning), 2u);
}

TEST(Platform, DeviceTypeWords) {
    EXPECT_EQ(parseDeviceType("desktop"), DeviceType::Desktop);
    EXPECT_EQ(parseDeviceType("handheld"), DeviceType::Handheld);
    EXPECT_FALSE(parseDeviceType("phone").has_value());
    EXPECT_STREQ(deviceTypeName(DeviceType::Handheld), "handheld");
}

}  // namespace
}  // namespace stagehand
