// The indicator bars: the row built from a template, each bar's height from its band's mean
// level, and the faults that leave the row unbuilt or a bar as it is.
#include <gtest/gtest.h>

#include <string>

#include "app/meter/audio_spectrum.h"
#include "app/meter/indicator_element.h"
#include "app/meter/indicator_setup.h"
#include "indicator_fixture.h"

namespace stagehand::testing {
namespace {

TEST_F(IndicatorTest, TwentySixBarsSitInARow) {
    IndicatorSetup& setup = makeRow(BandType::TwentySixBand);
    steps(1);
    SceneObject& row = setup.object();
    ASSERT_EQ(row.childCount(), 26u);
    for (std::size_t i = 0; i < 26; ++i) {
        SceneObject& bar = row.child(i);
        EXPECT_EQ(bar.find<IndicatorElement>()->index, std::int32_t(i));
        EXPECT_NEAR(bar.localPosition().x, 3.6f * float(i), 1e-4f);
        EXPECT_EQ(bar.localPosition().y, 0.0f);
        EXPECT_EQ(bar.localPosition().z, 0.0f);
    }
    EXPECT_NEAR(row.child(25).localPosition().x, 90.0f, 1e-4f);
    EXPECT_EQ(setup.element.get(), &row.child(25));
    EXPECT_EQ(setup.audioAnalyzer.get(), row.find<AudioSpectrum>());
}

// Height = mean level x the analyzer's gain (100 by default); x and z stay 3 and 1.
TEST_F(IndicatorTest, ABarsHeightIsItsMeanTimesTheGain) {
    IndicatorSetup& setup = makeRow(BandType::FourBand);
    steps(1);
    AudioSpectrum& a = *setup.audioAnalyzer;
    a.meanLevels = {0.0f, 0.1f, 0.25f, 0.5f};
    steps(2);
    ASSERT_EQ(IndicatorElement::analyzer.get(), &a);
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec3 scale = setup.object().child(i).localScale();
        EXPECT_FLOAT_EQ(scale.y, 100.0f * a.meanLevels[i]);
        EXPECT_EQ(scale.x, 3.0f);
        EXPECT_EQ(scale.z, 1.0f);
    }
    a.setSensitivity(40);
    EXPECT_EQ(a.getSensitivity(), 40.0f);
    steps(1);
    EXPECT_FLOAT_EQ(setup.object().child(3).localScale().y, 20.0f);

    // A bar whose band is not in the set (the set shrank after the bars were made) stays as it
    // is, said once.
    setup.object().child(3).find<IndicatorElement>()->index = 7;
    steps(3);
    EXPECT_FLOAT_EQ(setup.object().child(3).localScale().y, 20.0f);
    EXPECT_EQ(logs.count("IndicatorElement: band 7 is not in the analyzer's band set"), 1u);
}

TEST_F(IndicatorTest, WithoutATemplateOrAnAnalyzerNoBarsAreMade) {
    struct Case {
        const char* what;
        bool withTemplate, templateHasElement, withAnalyzer;
        const char* log;
    };
    const Case cases[] = {
        {"no template", false, true, true, "IndicatorSetup: no bar template; no bars are made"},
        {"template without a bar", true, false, true,
         "IndicatorSetup: the bar template has no IndicatorElement"},
        {"no analyzer", true, true, false, "IndicatorSetup: no AudioSpectrum on this object"},
    };
    for (const Case& c : cases) {
        SceneObject& row = world.createObject(std::string("Row ") + c.what);
        if (c.withAnalyzer) row.add<AudioSpectrum>();
        IndicatorSetup& setup = row.add<IndicatorSetup>();
        if (c.withTemplate) setup.elementPrefab = &barTemplate(c.templateHasElement);
        steps(2);
        EXPECT_EQ(row.childCount(), 0u) << c.what;
        EXPECT_FALSE(setup.element) << c.what;
        EXPECT_EQ(logs.count(c.log), 1u) << c.what;
    }
}

// A bar in a scene without an analyzer stays as it is and says so once.
TEST_F(IndicatorTest, ABarWithoutAnAnalyzerStaysAsItIs) {
    SceneObject& bar = world.createObject("Lonely bar");
    bar.add<IndicatorElement>();
    steps(3);
    EXPECT_EQ(bar.localScale().y, 1.0f);
    EXPECT_EQ(logs.count("IndicatorElement: no AudioSpectrum in the scene"), 1u);
}

}  // namespace
}  // namespace stagehand::testing
