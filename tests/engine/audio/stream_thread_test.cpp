// Streamed clips on a real audio thread, fed by the stream feeder's worker: sources on streamed
// clips made, played, paused, stopped, re-clipped and destroyed while a device renders as fast as
// it can (tens of times faster than real time). The audio thread allocates nothing, the output
// stays finite and within the clips' range, and a stream that ran short is logged once.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "allocation_counter.h"
#include "audio_churn.h"
#include "engine/audio/sound_file.h"
#include "stream_clip.h"
#include "tests/support/temp_folder.h"

namespace stagehand::testing {
namespace {

TEST(StreamedClipsOnTheAudioThread, NeitherAllocateNorPlayGarbageWhileTheWorkerFeedsThem) {
    const TempFolder folder("stream-thread");
    const auto clipA = streamSoundFile(writeStemFile(folder.path(), 3, 2, 44100), "A");
    const auto clipB = streamSoundFile(writeStemFile(folder.path(), 3, 1, 48000), "B");
    ASSERT_TRUE(clipA && clipB && clipA->streamed() && clipB->streamed());

    LogCapture logs;
    World world;
    auto device = std::make_unique<ThreadedDevice>([] { countAllocationsOnThisThread(true); });
    ThreadedDevice& running = *device;
    world.addService(threadedSystem(std::move(device)));
    resetCountedAllocations();

    std::vector<SoundSource*> sources;
    std::vector<float> samples(2048);
    for (int r = 0; r < 60; ++r) {
        SoundSource& s = world.createObject("S" + std::to_string(r)).add<SoundSource>();
        s.setClip(r % 2 ? clipA : clipB);
        s.setLoop(r % 3 != 0);
        s.play();
        sources.push_back(&s);
        if (r % 4 == 1) sources.front()->pause();
        if (r % 4 == 2) sources.front()->resume();
        if (r % 5 == 3) sources.back()->stop();
        if (r % 7 == 6) sources.back()->setClip(r % 2 ? clipB : clipA);
        for (SoundSource* x : sources) {
            x->outputSamples(samples, r % 2);
            // Each source plays at most its clip's peak (0.5) at unity gain; garbage would not.
            for (float v : samples) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 0.6f);
        }
        if (sources.size() > 4) {
            world.destroyNow(sources.front()->object());
            sources.erase(sources.begin());
        }
        world.step(0.01f);
        running.waitForBlocks(8);
    }
    // Half a minute of sound with no frame to wake the feeder: its worker alone keeps up, or the
    // voices play silence where it does not.
    running.waitForBlocks(6000);
    world.step(0.01f);
    world.step(0.01f);
    EXPECT_EQ(countedAllocations(), 0) << "heap allocations on the audio thread";
    for (SoundSource* x : sources) {
        x->outputSamples(samples, 0);
        for (float v : samples) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 0.6f);
    }
    // A stream that ran short is named once, by the main thread.
    const std::size_t logged = logs.count("not decoded in time");
    world.step(0.01f);
    EXPECT_EQ(logs.count("not decoded in time"), logged);
}

}  // namespace
}  // namespace stagehand::testing
