// The particle emitter driver: the whole number it emits each frame (halves to even), and a
// missing or vanished emitter.
#include "app/spectrum/particle_emitter_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "spectrum_chain.h"

namespace stagehand::testing {
namespace {

TEST(RoundHalfToEven, Cases) {
    struct Case {
        float x;
        int expected;
    };
    // Ties go to the even neighbour on both sides of zero, so 2.5 gives 2, 3.5 gives 4 and -1.5
    // gives -2. NaN gives 0, and a value too large for an int stops at the largest int.
    const Case cases[] = {{2.5f, 2},  {3.5f, 4},          {0.5f, 0},
                          {0.4f, 0},  {1.5f, 2},          {2.6f, 3},
                          {-0.5f, 0}, {-1.5f, -2},        {0, 0},
                          {7, 7},     {std::nanf(""), 0}, {1e20f, std::numeric_limits<int>::max()}};
    for (const Case& c : cases) EXPECT_EQ(roundHalfToEven(c.x), c.expected) << c.x;
}

class ParticleEmitterDriverTest : public SpectrumChainTest {
  protected:
    ParticleEmitterDriverTest() {
        filter.fallSpeed = 0;  // the falling level holds at what was fed
        source.levels[0] = 0.5f;
    }
    // A level object at 0.5 with an emitter and a driver whose scalar is 0.5 * travelLength.
    ParticleEmitterDriver& driverWithScalar(float travelLength) {
        Level& level = makeLevel();
        feed(level, {0.5f});
        // With no rate of its own, the emitter holds just the particles the driver asks for.
        level.object().add<ParticleEmitter>().rate = 0;
        auto& driver = level.object().add<ParticleEmitterDriver>();
        driver.travel = {0, travelLength, 0};
        // Well above the 0.5 level, so clipping never shortens the scalar.
        driver.clipping = 10;
        return driver;
    }
};

TEST_F(ParticleEmitterDriverTest, EmitsTheNearestWholeNumberEachFrame) {
    struct Case {
        float travelLength;
        int perFrame;
    };
    // The scalar is half the travel length: 5 gives 2.5 and emits 2, 7 gives 3.5 and emits 4, 0.8
    // gives 0.4 and emits nothing.
    const Case cases[] = {{5, 2}, {7, 4}, {1, 0}, {0.8f, 0}, {3, 2}, {0, 0}};
    std::vector<ParticleEmitterDriver*> drivers;
    for (const Case& c : cases) drivers.push_back(&driverWithScalar(c.travelLength));
    steps(3);
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        SCOPED_TRACE(cases[i].travelLength);
        EXPECT_FLOAT_EQ(drivers[i]->LevelScalar(), 0.5f * cases[i].travelLength);
        // Each frame rounds by itself and carries no remainder over: a scalar of 2.5 gives 6
        // particles after three frames, not 7 or 8.
        EXPECT_EQ(drivers[i]->ps->particleCount(), 3 * cases[i].perFrame);
    }
}

TEST_F(ParticleEmitterDriverTest, AMissingEmitterIsReportedOnceAndAVanishedOneIgnored) {
    // This object has a level but no emitter, so the driver's search fails.
    auto& lonely = makeLevel().object().add<ParticleEmitterDriver>();
    ParticleEmitterDriver& driver = driverWithScalar(5);
    steps(3);
    EXPECT_TRUE(lonely.componentMissing);
    EXPECT_EQ(logs.count("ParticleEmitterDriver can't find a ParticleSystem."), 1u);
    EXPECT_FALSE(driver.componentMissing);
    // Just the emitter goes; the driver stays and must get through two more frames with an empty
    // link.
    world.destroyNow(*driver.ps.get());
    steps(2);
    EXPECT_FALSE(driver.ps);
}

}  // namespace
}  // namespace stagehand::testing
