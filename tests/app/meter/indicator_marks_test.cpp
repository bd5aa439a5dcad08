// The marks on the indicator bars: colour by height, peak markers at their band's falling peak,
// and a row rebuilt for another band set.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/look/theme.h"
#include "app/meter/audio_spectrum.h"
#include "app/meter/indicator_color.h"
#include "app/meter/indicator_element.h"
#include "app/meter/indicator_peak.h"
#include "app/meter/indicator_setup.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "indicator_fixture.h"

namespace stagehand::testing {
namespace {

void expectColor(Color got, Color want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
}

TEST(IndicatorColorTest, GreenThroughYellowToRed) {
    const Color halfway{(theme::kLevelLow.r + theme::kLevelMid.r) / 2,
                        (theme::kLevelLow.g + theme::kLevelMid.g) / 2,
                        (theme::kLevelLow.b + theme::kLevelMid.b) / 2, 1};
    const struct {
        float fraction;
        Color want;
    } cases[] = {
        {0, theme::kLevelLow},
        {0.25f, halfway},
        {0.5f, theme::kLevelMid},
        {1, theme::kLevelHigh},
        {-3, theme::kLevelLow},
        {7, theme::kLevelHigh},
        {std::numeric_limits<float>::quiet_NaN(), theme::kLevelLow},
        {std::numeric_limits<float>::infinity(), theme::kLevelHigh},
    };
    for (const auto& c : cases)
        expectColor(IndicatorColor::colorAt(c.fraction), c.want, std::to_string(c.fraction));
}

using IndicatorMarksTest = IndicatorTest;

TEST_F(IndicatorMarksTest, BarsAreColouredByTheirHeight) {
    IndicatorSetup& setup = makeRow(BandType::FourBand, true);
    steps(1);
    setup.audioAnalyzer->meanLevels = {0.0f, 0.5f, 1.0f, 2.0f};
    steps(2);
    const Color want[] = {theme::kLevelLow, theme::kLevelMid, theme::kLevelHigh, theme::kLevelHigh};
    for (std::size_t i = 0; i < 4; ++i) {
        SceneObject& bar = setup.object().child(i);
        expectColor(bar.find<UiImage>()->color, want[i], "bar " + std::to_string(i));
        // UI bars are placed through their rectangles, 3.6 apart like any bar.
        EXPECT_NEAR(bar.find<UiRect>()->position.x, 3.6f * float(i), 1e-4f);
    }
}

TEST_F(IndicatorMarksTest, APeakMarkerSitsAtItsBandsPeakTimesTheGain) {
    IndicatorSetup& setup = makeRow(BandType::FourBand);
    steps(1);
    AudioSpectrum& a = *setup.audioAnalyzer;
    const struct {
        std::int32_t index;
        bool withRect;
        float peak;
        Vec2 want;
    } cases[] = {
        {0, true, 0.25f, {0, 25}},
        {3, true, 0.5f, {3 * 3.6f, 50}},
        {2, false, 0.1f, {2 * 3.6f, 10}},
        {1, true, std::numeric_limits<float>::quiet_NaN(), {3.6f, 0}},
    };
    for (const auto& c : cases) {
        SceneObject& marker = world.createObject("Peak " + std::to_string(c.index));
        if (c.withRect) marker.add<UiRect>();
        IndicatorPeak& peak = marker.add<IndicatorPeak>();
        peak.index = c.index;
        peak.analyzer = &a;
        a.peakLevels[std::size_t(c.index)] = c.peak;
        a.fallSpeed = 0;
        steps(2);
        // The analyzer reads silence here, so the peak only holds with no fall.
        const Vec2 at = c.withRect ? marker.find<UiRect>()->position
                                   : Vec2{marker.localPosition().x, marker.localPosition().y};
        EXPECT_NEAR(at.x, c.want.x, 1e-4f) << c.index;
        EXPECT_NEAR(at.y, c.want.y, 1e-4f) << c.index;
        world.destroyNow(marker);
    }

    // A marker for a band the set does not have, or without an analyzer, stays and says so once.
    SceneObject& stray = world.createObject("Stray");
    stray.add<UiRect>().position = {7, 7};
    stray.add<IndicatorPeak>().index = 9;
    stray.find<IndicatorPeak>()->analyzer = &a;
    SceneObject& orphan = world.createObject("Orphan");
    orphan.add<IndicatorPeak>();
    steps(3);
    EXPECT_EQ(stray.find<UiRect>()->position.x, 7.0f);
    EXPECT_EQ(logs.count("IndicatorPeak: band 9 is not in the analyzer's band set"), 1u);
    EXPECT_EQ(logs.count("IndicatorPeak: band 0 has no analyzer"), 1u);
}

// A screen that switches band sets removes the old bars and builds the row again.
TEST_F(IndicatorMarksTest, ARowIsRebuiltForANewBandSet) {
    IndicatorSetup& setup = makeRow(BandType::ThirtyOneBand, true);
    steps(1);
    ASSERT_EQ(setup.object().childCount(), 31u);
    AudioSpectrum& a = *setup.audioAnalyzer;
    a.meanLevels.assign(31, 0.3f);
    a.setBandType(BandType::EightBand);
    EXPECT_EQ(a.levels.size(), 8u);
    EXPECT_EQ(a.meanLevels, std::vector<float>(8, 0.0f));
    while (setup.object().childCount() > 0) world.destroyNow(setup.object().child(0));
    setup.build();
    ASSERT_EQ(setup.object().childCount(), 8u);
    EXPECT_NEAR(setup.object().child(7).find<UiRect>()->position.x, 7 * 3.6f, 1e-4f);
    steps(2);
    EXPECT_EQ(logs.count("IndicatorElement: band"), 0u);
}

}  // namespace
}  // namespace stagehand::testing
