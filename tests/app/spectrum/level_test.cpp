// Filters, the equaliser and levels: interpolation and gains, the falling level, the gate, the
// beat detector in its three trigger modes, Set, and missing links.
#include "app/spectrum/level.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "spectrum_chain.h"

namespace stagehand::testing {
namespace {

using LevelTest = SpectrumChainTest;

TEST_F(LevelTest, FilterGainsAndInterpolation) {
    filter.InheritDependencies();
    source.levels = {0.3f};
    filter.scale = 2;
    for (float x : {0.0f, 0.37f, 1.0f}) EXPECT_FLOAT_EQ(filter.GetLevel(x), 0.6f) << x;
    source.amplitudeScale = 0.5f;
    EXPECT_FLOAT_EQ(filter.GetLevel(0.5f), 0.3f);

    // Bands are spread evenly: band k of n at k / (n - 1).
    source.amplitudeScale = 1;
    filter.scale = 1;
    source.levels = {0.0f, 1.0f, 0.0f, 0.5f};
    EXPECT_FLOAT_EQ(filter.GetLevel(1.0f / 3), 1.0f);
    EXPECT_FLOAT_EQ(filter.GetLevel(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(filter.GetLevel(1.0f), 0.5f);
    source.levels.clear();
    EXPECT_EQ(filter.GetLevel(0.5f), 0.0f);
}

TEST_F(LevelTest, TheEqualiserShapesTheLevels) {
    EQ& eq = root.add<EQ>();
    filter.InheritDependencies();
    ASSERT_EQ(filter.eq.get(), &eq);
    source.levels = {0.8f};
    eq.master = 0.5f;
    EXPECT_FLOAT_EQ(filter.GetLevel(0.2f), 0.4f);

    eq.master = 1;
    eq.levels = {0.0f, 1.0f};  // rising linearly
    EXPECT_FLOAT_EQ(eq.GetLevel(0.5f, InterpolationMode::Linear), 0.5f);
    EXPECT_FLOAT_EQ(filter.GetLevel(0.5f), 0.4f);

    eq.levels.clear();  // an empty curve mutes everything under the filter
    EXPECT_EQ(filter.GetLevel(0.5f), 0.0f);
}

TEST_F(LevelTest, TheFilterFindsItsLinksUpTheHierarchyAndKeepsSetOnes) {
    SceneObject& child = world.createObject("Child", &root);
    SpectrumFilter& lower = child.add<SpectrumFilter>();
    EXPECT_TRUE(lower.InheritDependencies());
    EXPECT_EQ(lower.spectrumSource.get(), &source);
    EXPECT_EQ(lower.eq.get(), nullptr);

    SpectrumSource& other = world.createObject("Other").add<SpectrumSource>();
    SpectrumFilter& linked = world.createObject("Linked", &root).add<SpectrumFilter>();
    linked.spectrumSource = &other;
    linked.InheritDependencies();
    EXPECT_EQ(linked.spectrumSource.get(), &other);

    SpectrumFilter& lonely = world.createObject("Lonely").add<SpectrumFilter>();
    EXPECT_FALSE(lonely.InheritDependencies());
    EXPECT_EQ(lonely.GetLevel(0.5f), 0.0f);
}

TEST_F(LevelTest, TheFallingLevelSinksAtTheFallSpeed) {
    Level& level = makeLevel();
    feed(level, {1.0f});
    EXPECT_FLOAT_EQ(level.fallingLevel(), 1.0f);
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    for (float e : expected) {
        feed(level, {0.0f});
        EXPECT_NEAR(level.fallingLevel(), e, 1e-6f);
    }
    // A higher input lifts it at once.
    feed(level, {0.7f});
    EXPECT_FLOAT_EQ(level.fallingLevel(), 0.7f);
}

TEST_F(LevelTest, TheGateOpensAtTheThreshold) {
    Level& level = makeLevel();
    level.Set(0, 0.5f, 19.44544f, 19912.13f, 1, true, false, false, false);
    filter.fallSpeed = 1;  // 0.1 per frame of 0.1 s
    struct Frame {
        float input, levelScalar, fallingLevel;
    };
    const Frame frames[] = {
        {0.6f, 1, 0.6f},  // open
        {0.0f, 1, 0.5f},  // still at the threshold while decaying
        {0.0f, 0, 0.0f},  // below it: closed, and the falling level reads 0
        {0.5f, 1, 0.5f},  // exactly at the threshold counts
    };
    for (const Frame& f : frames) {
        feed(level, {f.input});
        EXPECT_EQ(level.levelScalar(), f.levelScalar) << f.input;
        EXPECT_NEAR(level.fallingLevel(), f.fallingLevel, 1e-6f) << f.input;
    }
}

TEST_F(LevelTest, BeatSequences) {
    struct Case {
        BeatTrigger trigger;
        std::vector<float> levels;
        std::vector<int> beats;  // beatScalar per frame
    };
    const Case cases[] = {
        // A rise of 0.25 from the armed start fires in the third frame, once.
        {BeatTrigger::Ascend, {0, 0.1f, 0.25f, 0.3f}, {0, 0, 1, 0}},
        // Then the fall re-arms at 0.3, the reference follows down to 0.1, and 0.35 is 0.25
        // above that low.
        {BeatTrigger::Ascend, {0, 0.1f, 0.25f, 0.3f, 0.2f, 0.1f, 0.35f}, {0, 0, 1, 0, 0, 0, 1}},
        // The reference follows the maximum; 0.55 is 0.25 below the peak of 0.8.
        {BeatTrigger::Descend, {0.5f, 0.8f, 0.7f, 0.55f}, {0, 0, 0, 1}},
        // The reference stays at the turning point, either way counts.
        {BeatTrigger::AscendAndDescend, {0.3f, 0.2f, 0.2f, 0.55f, 0.2f}, {1, 0, 0, 1, 1}},
        // A constant level never re-arms after a beat.
        {BeatTrigger::Ascend, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        filter.beatTrigger = c.trigger;
        Level& level = makeLevel();
        EXPECT_EQ(level.beatScalar(), 1);  // before the first step
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            feed(level, {c.levels[i]});
            EXPECT_EQ(level.beatScalar(), float(c.beats[i]))
                << int(c.trigger) << " frame " << i << " at " << c.levels[i];
        }
    }
}

TEST_F(LevelTest, ABeatRecordsItsLevelAndDirection) {
    Level& level = makeLevel();
    feed(level, {0, 0.1f, 0.25f});
    EXPECT_FLOAT_EQ(level.levelBeat(), 0.25f);
    EXPECT_EQ(level.levelDir, 1);
    EXPECT_FALSE(level.changedDir);
    feed(level, {0.3f, 0.2f});
    EXPECT_TRUE(level.changedDir);
    EXPECT_FLOAT_EQ(level.levelDatum, 0.2f);  // armed at 0.3, followed down
}

TEST_F(LevelTest, SetPlacesTheElementAndFlipsTheThreshold) {
    struct Case {
        float position, normalized, lower, upper, repeat;
        bool clamp, alternate, reverse, flip;
        float linearized, threshold;
    };
    const Case cases[] = {
        {0.5f, 0.3f, 19.44544f, 19912.13f, 1, true, false, false, true, 0.5f, 0.7f},
        {0.5f, 0.3f, 19.44544f, 19912.13f, 1, true, false, false, false, 0.5f, 0.3f},
        {0.0f, 0.0f, 60, 250, 1, true, false, false, false, 0.16255f, 0.0f},
        {0.25f, 1.0f, 19.44544f, 19912.13f, 1, true, false, true, true, 0.75f, 0.0f},
        {0.75f, 0.5f, 19.44544f, 19912.13f, 2, false, true, false, false, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        Level& level = makeLevel();
        level.Set(c.position, c.normalized, c.lower, c.upper, c.repeat, c.clamp, c.alternate,
                  c.reverse, c.flip);
        EXPECT_NEAR(level.linearizedFrequency, c.linearized, 1e-4f) << c.position;
        EXPECT_FLOAT_EQ(level.normalizedLevel(), c.threshold) << c.position;
    }
}

TEST_F(LevelTest, MissingLinksLeaveTheLevelStillOrSinking) {
    // No filter anywhere: nothing changes, and the level keeps looking.
    Level& lonely = world.createObject("Lonely").add<Level>();
    lonely.step(0.1f);
    EXPECT_EQ(lonely.beatScalar(), 1);
    EXPECT_EQ(lonely.fallingLevel(), 0.0f);
    SpectrumFilter& late = lonely.object().add<SpectrumFilter>();
    lonely.step(0.1f);
    EXPECT_EQ(lonely.spectrumFilter.get(), &late);
    EXPECT_EQ(lonely.beatScalar(), 0);

    // A filter without a source reads 0, so the falling level sinks.
    Level& level = makeLevel();
    feed(level, {1.0f});
    SpectrumFilter& sourceless = world.createObject("Sourceless").add<SpectrumFilter>();
    level.spectrumFilter = &sourceless;
    level.step(0.1f);
    EXPECT_NEAR(level.fallingLevel(), 0.8f, 1e-6f);
}

TEST_F(LevelTest, AnInputThatIsNotFiniteCountsAsZeroForThatFrame) {
    Level& level = makeLevel();
    feed(level, {0.6f, std::numeric_limits<float>::quiet_NaN()});
    EXPECT_NEAR(level.fallingLevel(), 0.4f, 1e-6f);
    EXPECT_EQ(level.levelPrev, 0.0f);
    feed(level, {std::numeric_limits<float>::infinity(), 0.3f});
    EXPECT_NEAR(level.fallingLevel(), 0.3f, 1e-6f);
    EXPECT_EQ(level.levelScalar(), 1);
}

TEST_F(LevelTest, LevelsStepAfterTheFrameWithItsDuration) {
    filter.fallSpeed = 6;
    Level& level = makeLevel();
    source.levels[0] = 1.0f;
    steps(1, 0.05f);
    EXPECT_FLOAT_EQ(level.fallingLevel(), 1.0f);
    source.levels[0] = 0.0f;
    steps(1, 0.05f);
    EXPECT_NEAR(level.fallingLevel(), 0.7f, 1e-6f);
}

}  // namespace
}  // namespace stagehand::testing
