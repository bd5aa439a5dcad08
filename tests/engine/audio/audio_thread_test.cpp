// Parameter changes, commands and tap reads while a real audio thread renders (run under
// ThreadSanitizer in CI), and an orderly shutdown.
#include <gtest/gtest.h>

#include "audio_churn.h"

namespace stagehand::testing {
namespace {

TEST(AudioThread, ChangesAndReadsWhileAudioRuns) {
    LogCapture logs;
    World world;
    auto device = std::make_unique<ThreadedDevice>();
    ThreadedDevice& running = *device;
    AudioSystem& system = world.addService(threadedSystem(std::move(device)));
    ASSERT_TRUE(system.running());
    churn(world, system, running, 300);
    EXPECT_EQ(logs.count(LogLevel::Error), 0u);
}

TEST(AudioThread, ShutdownStopsTheThreadBeforeFreeing) {
    auto record = std::make_shared<DeviceShutdownRecord>();
    {
        World world;
        auto device = std::make_unique<ThreadedDevice>(std::function<void()>{}, record);
        ThreadedDevice& running = *device;
        world.addService(threadedSystem(std::move(device)));
        auto& s = world.createObject("S").add<SoundSource>();
        s.setClip(churnClip(440, 1000, 1));
        s.setLoop(true);
        s.play();
        running.waitForBlocks(4);
        // The world goes with the source and the system still running; nothing may be used
        // after it is freed (the address sanitizer build would also say so).
    }
    ASSERT_TRUE(record->destroyed);
    EXPECT_TRUE(record->stoppedByOwner) << "the renderer was freed while the thread still ran";
    EXPECT_GE(record->blocksAtStop, 4u);
}

}  // namespace
}  // namespace stagehand::testing
