// The audio thread allocates nothing while it renders, whatever the main thread asks of it; and a
// spectrum query allocates nothing once its size has been planned. The allocation counter
// replaces operator new in this program to count allocations per thread.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "audio_churn.h"

namespace stagehand::testing {
namespace {

TEST(AudioThreadAllocations, NoneWhileRendering) {
    World world;
    // Everything the render thread allocates from its first render on is counted.
    auto device = std::make_unique<ThreadedDevice>([] { countAllocationsOnThisThread(true); });
    ThreadedDevice& running = *device;
    AudioSystem& system = world.addService(threadedSystem(std::move(device)));
    resetCountedAllocations();
    churn(world, system, running, 200);
    EXPECT_EQ(countedAllocations(), 0) << "heap allocations on the audio thread";
}

TEST(AudioThreadAllocations, TheCounterSeesAllocations) {
    long counted = 0;
    {
        CountAllocations counting;
        auto p = std::make_unique<int>(1);
        counted = counting.count();
    }
    EXPECT_EQ(counted, 1);
}

TEST(SpectrumAllocations, NoneOnceTheSizeIsPlanned) {
    realtime::SampleTap tap;
    SpectrumAnalyzer analyzer;
    std::vector<float> bins(2048);
    analyzer.compute(tap, 0, bins, SpectrumWindow::BlackmanHarris);  // plans and makes the window
    long counted = 0;
    {
        CountAllocations counting;
        for (int i = 0; i < 10; ++i)
            analyzer.compute(tap, i % 2, bins, SpectrumWindow::BlackmanHarris);
        counted = counting.count();
    }
    EXPECT_EQ(counted, 0);
}

}  // namespace
}  // namespace stagehand::testing
