// Test fixture: a world with no services, stepped N frames at a fixed duration, with the log
// captured for assertions. Main thread only.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace stagehand::testing {

class WorldTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void steps(int frames, float seconds = kFrame) {
        for (int i = 0; i < frames; ++i) world.step(seconds);
    }
    // Scenes go before the test's own members (journals and the like) do.
    void TearDown() override { world.scenes().unloadAll(); }

    // Registers a scene and loads it now.
    Scene& loadNow(
        const std::string& name, SceneBuilder builder = [](Scene&) {}) {
        world.scenes().add(name, std::move(builder));
        world.scenes().loadNow(name);
        return world.scenes().loaded(0);
    }

    LogCapture logs;
    World world;
};

}  // namespace stagehand::testing
