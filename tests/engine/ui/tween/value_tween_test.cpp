// Tests of value tweens: delay, linear values, the end value, and ending with the owner.
#include "engine/ui/tween/value_tween.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {
namespace {

class Owner : public Component {
    STAGEHAND_COMPONENT(Owner)
};

struct Update {
    double at;  // world time
    float value;
};

class Tweening : public ::testing::Test {
  protected:
    static constexpr float kFrame = 0.05f;
    Tweening() {
        world.clock().fixedFrameSeconds = kFrame;
        // The scene has to be loaded before the lookup below, or there is no owner to find.
        world.scenes().add("S", [](Scene& s) { s.createRoot("O").add<Owner>(); });
        world.scenes().loadNow("S");
        owner = world.findComponent<Owner>();
    }
    RoutineId start(float from, float to, float duration, float delay = 0) {
        return startTween(
            *owner, from, to, duration,
            [this](float v) {
                updates.push_back({world.clock().sinceStart, v});
            },
            delay, [this] { ++finished; });
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.step(0);
    }
    World world;
    Owner* owner = nullptr;
    std::vector<Update> updates;
    int finished = 0;
};

TEST_F(Tweening, WaitsForTheDelayThenRunsLinearlyToTheEndValue) {
    // The delay takes 5 frames and the tween 10, ending at 0.75 s. The other 15 frames show that
    // no update or second completion follows.
    start(0, 1, 0.5f, 0.25f);
    run(30);
    ASSERT_FALSE(updates.empty());
    EXPECT_GE(updates.front().at, 0.25 - 1e-6);  // nothing during the delay
    for (const Update& u : updates) {
        const double expected = std::min(1.0, std::max(0.0, (u.at - 0.25) / 0.5));
        EXPECT_NEAR(u.value, expected, 1e-4) << "at " << u.at;
    }
    EXPECT_EQ(updates.back().value, 1.0f);
    EXPECT_NEAR(updates.back().at, 0.75, 1e-6);
    EXPECT_EQ(finished, 1);
    // Halfway through its time the value is halfway.
    bool sawHalf = false;
    for (const Update& u : updates)
        if (std::abs(u.at - 0.5) < 1e-6) sawHalf = std::abs(u.value - 0.5f) < 1e-4f;
    // Stays false if no update fell on 0.5 s, so this also proves that a frame landed there.
    EXPECT_TRUE(sawHalf);
}

TEST_F(Tweening, WithoutDelayTheFirstUpdateCarriesTheStartValueAtOnce) {
    start(2, -2, 0.2f);
    // No frame has run yet: the first update is made inside start() itself.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].value, 2.0f);
    run(10);
    EXPECT_EQ(updates.back().value, -2.0f);
    EXPECT_EQ(finished, 1);
}

TEST_F(Tweening, ZeroTimeJumpsToTheEnd) {
    start(0, 5, 0);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].value, 5.0f);
    EXPECT_EQ(finished, 1);
}

TEST_F(Tweening, EndsWithItsOwner) {
    start(0, 1, 1.0f);
    run(3);
    const std::size_t seen = updates.size();
    world.destroy(owner->object());
    run(30);
    // The destroy takes effect at the end of a frame, which allows one more update. The completion
    // action is not called.
    EXPECT_EQ(updates.size(), seen + 1);  // the frame of the destroy still updates
    EXPECT_EQ(finished, 0);
}

TEST_F(Tweening, CanBeStoppedThroughItsId) {
    RoutineId id = start(0, 1, 1.0f);
    run(2);
    owner->stopRoutine(id);
    const std::size_t seen = updates.size();
    run(30);
    // Stopping takes effect at once, without the extra update a destroyed owner still gets.
    EXPECT_EQ(updates.size(), seen);
}

TEST_F(Tweening, NegativeTimesAreTakenAsZeroWithALogLine) {
    LogCapture logs;
    start(0, 1, -1, -1);
    // Both times are negative, yet they share one warning. The tween then acts like the zero-time
    // one and jumps to its end value.
    EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].value, 1.0f);
}

TEST(TweenValue, IsClampedLinearInTime) {
    EXPECT_EQ(tweenValueAt(10, 20, 2, -1), 10.0f);
    EXPECT_EQ(tweenValueAt(10, 20, 2, 0), 10.0f);
    EXPECT_FLOAT_EQ(tweenValueAt(10, 20, 2, 0.5), 12.5f);
    EXPECT_EQ(tweenValueAt(10, 20, 2, 2), 20.0f);
    EXPECT_EQ(tweenValueAt(10, 20, 2, 9), 20.0f);
    // With no duration the end value holds even at time 0, so nothing is divided by zero.
    EXPECT_EQ(tweenValueAt(10, 20, 0, 0), 20.0f);
}

}  // namespace
}  // namespace stagehand
