// Drivers: the shaped level and its caches, shared settings, the level search, and the position,
// scale, rotation and event drivers acting on their objects.
#include "app/spectrum/property_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/spectrum/event_driver.h"
#include "app/spectrum/transform_drivers.h"
#include "spectrum_chain.h"

namespace stagehand::testing {
namespace {

// A driver kind with a setting of its own, as the force and colour drivers have.
class GainDriver : public PropertyDriver {
    STAGEHAND_COMPONENT(GainDriver)
  public:
    float gain = 1;
    float applied = 0;
    void DoLevel() override {
        if (const GainDriver* settings = kindSettings<GainDriver>())
            applied = settings->gain * LevelScalar();
    }
};

class PropertyDriverTest : public SpectrumChainTest {
  protected:
    // A level on its own object under the analyzer, whose falling level (gate open) reads
    // `value` after one step.
    Level& levelAt(float value, SceneObject* parent = nullptr) {
        Level& level = makeLevel(parent);
        feed(level, {value});
        return level;
    }
};

TEST_F(PropertyDriverTest, ShapingCases) {
    struct Case {
        Vec3 travel;
        float strength, clipping, falling;
        Vec3 vector;
        float scalar;
    };
    const Case cases[] = {
        {{0, 2, 0}, 1, 1, 0.5f, {0, 1, 0}, 1},
        {{0, 1, 0}, 2, 1, 0.8f, {0, 1, 0}, 1},        // clipped to 1: the vector is travel
        {{3, 0, 4}, 1, 1, 0.4f, {1.2f, 0, 1.6f}, 2},  // scalar along |travel| = 5
        {{0, 1, 0}, -1, 1, 0.8f, {0, 0, 0}, 0},       // negative strength: nothing
        {{1, 1, 0}, 1, 0.25f, 0.6f, {0.25f, 0.25f, 0}, 0.25f * 1.4142135f},
    };
    for (const Case& c : cases) {
        Level& level = levelAt(c.falling);
        auto& driver = level.object().add<PropertyDriver>();
        driver.travel = c.travel;
        driver.strength = c.strength;
        driver.clipping = c.clipping;
        ASSERT_TRUE(driver.InheritDependencies());
        const Vec3 v = driver.LevelVector();
        EXPECT_NEAR(v.x, c.vector.x, 1e-6f);
        EXPECT_NEAR(v.y, c.vector.y, 1e-6f);
        EXPECT_NEAR(v.z, c.vector.z, 1e-6f);
        auto& other = level.object().add<PropertyDriver>();
        other.travel = c.travel;
        other.strength = c.strength;
        other.clipping = c.clipping;
        other.InheritDependencies();
        EXPECT_NEAR(other.LevelScalar(), c.scalar, 1e-6f);
    }
}

TEST_F(PropertyDriverTest, EachQuantityIsComputedOncePerFrameInOneSharedCache) {
    Level& level = levelAt(0.5f);
    auto& driver = level.object().add<PropertyDriver>();
    driver.travel = {2, 2, 0};
    driver.InheritDependencies();
    EXPECT_EQ(driver.LevelVector(), (Vec3{1, 1, 0}));
    feed(level, {0.9f});
    EXPECT_EQ(driver.LevelVector(), (Vec3{1, 1, 0}));  // same frame: the cache holds
    // The scalar lands in the second component of the same cache.
    EXPECT_NEAR(driver.LevelScalar(), 0.9f * 2.828427f, 1e-5f);
    EXPECT_NEAR(driver.LevelVector().y, 0.9f * 2.828427f, 1e-5f);
    driver.onAfterFrame();
    EXPECT_NEAR(driver.LevelVector().x, 1.8f, 1e-6f);
}

TEST_F(PropertyDriverTest, OnBeatDriversSnapBackBetweenBeats) {
    filter.fallSpeed = 0;  // the falling level holds, so only the beat changes
    Level& level = makeLevel();
    SceneObject& bar = level.object();
    bar.setLocalPosition({1, 2, 3});
    bar.setLocalScale({1, 1, 1});
    auto& position = bar.add<PositionDriver>();
    auto& scale = bar.add<ScaleDriver>();
    for (PropertyDriver* d : std::vector<PropertyDriver*>{&position, &scale}) {
        d->onBeat = true;
        d->travel = {0, 2, 0};
    }
    // Frames: the level jumps to 0.5 (a beat), then stays (no beat).
    source.levels[0] = 0.5f;
    steps(1);  // drivers start and act on the new level's start state; then the level beats
    steps(1);  // the beat frame's state: moved
    EXPECT_EQ(bar.localPosition(), (Vec3{1, 3, 3}));
    EXPECT_EQ(bar.localScale(), (Vec3{1, 2, 1}));
    steps(1);  // no beat: back to the start pose
    EXPECT_EQ(bar.localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(bar.localScale(), (Vec3{1, 1, 1}));
    EXPECT_FALSE(position.isBeat());
}

TEST_F(PropertyDriverTest, RotateDriverTurnsInItsOwnAxesAfterTheStartRotation) {
    Level& level = levelAt(1.0f);
    filter.fallSpeed = 0;
    source.levels[0] = 1.0f;
    SceneObject& bar = level.object();
    const Quat start = Quat::fromEuler({0, 90, 0});
    bar.setLocalRotation(start);
    auto& rotate = bar.add<RotateDriver>();
    rotate.travel = {0, 0, 45};
    rotate.clipping = 1;
    steps(2);
    EXPECT_EQ(rotate.localRotation, start);
    const Quat expected = start * Quat::fromEuler({0, 0, 45});
    const Quat q = bar.localRotation();
    EXPECT_NEAR(q.x, expected.x, 1e-6f);
    EXPECT_NEAR(q.y, expected.y, 1e-6f);
    EXPECT_NEAR(q.z, expected.z, 1e-6f);
    EXPECT_NEAR(q.w, expected.w, 1e-6f);
}

TEST_F(PropertyDriverTest, ASharedDriverLendsItsShapingButNotItsLevel) {
    Level& quiet = levelAt(0.0f);
    auto& shared = quiet.object().add<PropertyDriver>();
    shared.travel = {1, 0, 0};
    shared.strength = 2;

    Level& loud = levelAt(0.25f);
    auto& driver = loud.object().add<PropertyDriver>();
    driver.travel = {0, 5, 0};
    driver.sharedDriver = &shared;
    driver.InheritDependencies();
    EXPECT_EQ(driver.LevelVector(), (Vec3{0.5f, 0, 0}));
    EXPECT_EQ(&driver.shapingDriver(), &shared);
}

TEST_F(PropertyDriverTest, KindSettingsComeFromASharedDriverOfTheSameKindOnly) {
    Level& level = levelAt(0.5f);
    auto& shared = world.createObject("Template").add<GainDriver>();
    shared.gain = 4;
    auto& driver = level.object().add<GainDriver>();
    driver.sharedDriver = &shared;
    steps(1);
    EXPECT_FLOAT_EQ(driver.applied, 4 * 0.5f);

    // Another kind: an invalid cast, logged once for this driver however many frames pass.
    auto& wrong = world.createObject("Wrong Template").add<ScaleDriver>();
    driver.sharedDriver = &wrong;
    driver.applied = 0;
    steps(5);
    EXPECT_EQ(driver.applied, 0.0f);
    EXPECT_EQ(logs.count("GainDriver: invalid cast of the shared driver on 'Wrong Template', a "
                         "ScaleDriver and not a GainDriver"),
              1u);
    auto& second = level.object().add<GainDriver>();
    second.sharedDriver = &wrong;
    steps(2);
    EXPECT_EQ(logs.count("invalid cast"), 2u);
}

TEST_F(PropertyDriverTest, TheLevelSearchSkipsNonInheritableAncestors) {
    Level& top = levelAt(0.75f);
    Level& middle = levelAt(0.25f, &top.object());
    middle.inheritable = false;
    SceneObject& leaf = world.createObject("Leaf", &middle.object());

    auto& own = middle.object().add<PropertyDriver>();  // its own object's level, flag or not
    auto& below = leaf.add<PropertyDriver>();
    ASSERT_TRUE(own.InheritDependencies());
    ASSERT_TRUE(below.InheritDependencies());
    EXPECT_EQ(own.level.get(), &middle);
    EXPECT_EQ(below.level.get(), &top);

    auto& orphan = world.createObject("Orphan").add<PropertyDriver>();
    EXPECT_FALSE(orphan.InheritDependencies());
    EXPECT_EQ(orphan.LevelVector(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(orphan.isBeat());
}

TEST_F(PropertyDriverTest, EventDriverHandsItselfToItsListenersEveryFrame) {
    Level& level = levelAt(0.5f);
    filter.fallSpeed = 0;
    source.levels[0] = 0.5f;
    auto& driver = level.object().add<EventDriver>();
    std::vector<float> heard;
    driver.onLevel.addListener([&heard](PropertyDriver& d) { heard.push_back(d.LevelScalar()); });
    driver.onLevel.addListener([&heard, &driver](PropertyDriver& d) {
        EXPECT_EQ(&d, &driver);
        // Added while the event runs: heard from the next frame on.
        if (heard.size() == 1)
            driver.onLevel.addListener([&heard](PropertyDriver&) { heard.push_back(-1); });
    });
    steps(3);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 0.5f, -1, 0.5f, -1}));
    driver.onLevel.removeAllListeners();
    steps(1);
    EXPECT_EQ(heard.size(), 5u);
}

TEST_F(PropertyDriverTest, ACopyMadeByAListenerHearsItsOwnFrames) {
    Level& level = levelAt(0.5f);
    auto& driver = level.object().add<EventDriver>();
    int calls = 0;
    SceneObject* copy = nullptr;
    driver.onLevel.addListener([&](PropertyDriver& d) {
        ++calls;
        if (!copy) copy = &world.copyTree(d.object(), &root);
    });
    steps(2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->find<EventDriver>()->onLevel.listenerCount(), 1u);
    EXPECT_EQ(calls, 3);  // the original twice, the copy from its first frame on
}

}  // namespace
}  // namespace stagehand::testing
