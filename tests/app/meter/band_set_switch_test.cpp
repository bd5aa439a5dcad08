// The sound character screen's band set switch: the centre labels, a switch that rebuilds bars,
// markers and labels for the new set, and the faults that leave the screen as it is.
#include <gtest/gtest.h>

#include <string>

#include "app/meter/band_set_switch.h"
#include "app/meter/indicator_element.h"
#include "app/meter/indicator_peak.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

TEST(BandSetSwitchLabels, CentresAreWrittenShort) {
    const struct {
        float hertz;
        const char* text;
    } cases[] = {{20, "20"},      {31.5f, "31.5"}, {630, "630"},     {1000, "1k"},
                 {1250, "1.25k"}, {3150, "3.15k"}, {12500, "12.5k"}, {20000, "20k"}};
    for (const auto& c : cases) EXPECT_EQ(BandSetSwitch::centreLabel(c.hertz), c.text);
}

class BandSetSwitchTest : public WorldTest {
  protected:
    // The screen's pieces without its frame: a row with the analyzer, a labels node and the
    // switch; with or without the peak marker template.
    BandSetSwitch& makeScreen(bool withPeakTemplate) {
        loadNow("Screen", [withPeakTemplate](Scene& scene) {
            SceneObject& holder = scene.createRoot("Templates");
            holder.setActive(false);
            SceneObject& bar = holder.world().createObject("Bar", &holder);
            bar.add<UiRect>();
            bar.add<IndicatorElement>();
            SceneObject& peak = holder.world().createObject("Peak", &holder);
            peak.add<UiRect>();
            peak.add<IndicatorPeak>();
            SceneObject& row = scene.createRoot("Bars");
            row.add<UiRect>();
            AudioSpectrum& a = row.add<AudioSpectrum>();
            a.bandType = BandType::ThirtyOneBand;
            IndicatorSetup& setup = row.add<IndicatorSetup>();
            setup.elementPrefab = &bar;
            SceneObject& labels = scene.createRoot("Labels");
            labels.add<UiRect>();
            BandSetSwitch& sw = scene.createRoot("Switch").add<BandSetSwitch>();
            sw.analyzer = &a;
            sw.bars = &setup;
            sw.labels = &labels;
            if (withPeakTemplate) sw.peakTemplate = &peak;
        });
        return *world.findComponent<BandSetSwitch>();
    }
    static std::size_t count(SceneObject& parent, const std::string& prefix) {
        std::size_t n = 0;
        for (const auto& c : parent.children())
            if (c->name().rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

TEST_F(BandSetSwitchTest, ASwitchRebuildsTheRowForTheNewSet) {
    BandSetSwitch& sw = makeScreen(true);
    steps(2);
    SceneObject& row = sw.bars->object();
    SceneObject& labels = *sw.labels;
    EXPECT_EQ(count(row, "Bar "), 31u);
    EXPECT_EQ(count(row, "Peak "), 31u);
    EXPECT_EQ(labels.childCount(), 31u);
    EXPECT_EQ(row.child(17).name(), "Bar 1k");

    sw.select(std::int32_t(BandType::EightBand));
    steps(1);  // the old row goes at the end of the frame
    EXPECT_EQ(sw.analyzer->levels.size(), 8u);
    EXPECT_EQ(count(row, "Bar "), 8u);
    EXPECT_EQ(count(row, "Peak "), 8u);
    EXPECT_EQ(labels.childCount(), 8u);
    EXPECT_EQ(row.child(0).name(), "Bar 63");
    EXPECT_EQ(labels.child(7).find<TextLabel>()->text, "8k");
    // The row spans the same width whatever the set: 8 bars of 3, 3.6 apart.
    EXPECT_NEAR(row.localScale().x * (8 * 3.6f - 0.6f), sw.width, 1e-3f);
    EXPECT_EQ(logs.count("IndicatorPeak"), 0u);
    EXPECT_EQ(logs.count("IndicatorElement: band"), 0u);
}

TEST_F(BandSetSwitchTest, BadChoicesAndAMissingTemplateLeaveTheScreenUp) {
    BandSetSwitch& sw = makeScreen(false);
    steps(2);
    EXPECT_EQ(logs.count("SoundCharacter: no peak marker template"), 1u);
    SceneObject& row = sw.bars->object();
    for (std::int32_t bad : {-1, 6, 1000}) {
        sw.select(bad);
        steps(1);
        EXPECT_EQ(sw.analyzer->bandType, BandType::ThirtyOneBand) << bad;
        EXPECT_EQ(count(row, "Bar "), 31u) << bad;
        EXPECT_EQ(logs.count("SoundCharacter: unknown band set " + std::to_string(bad)), 1u);
    }
    // Without an analyzer a choice changes nothing and says why.
    sw.analyzer = {};
    sw.select(2);
    EXPECT_EQ(logs.count("SoundCharacter: no analyzer or bar row"), 1u);
}

}  // namespace
}  // namespace stagehand::testing
