// The frame-driven devices render exactly what the frames' durations cover, in buffer-sized
// pieces, carrying fractions of a sample from frame to frame.
#include <gtest/gtest.h>

#include <vector>

#include "backends/null/audio/offline_device.h"

namespace stagehand {
namespace {

// Checks how many sample frames an OfflineDevice asks its callback for when time is advanced by
// hand. The recorder fills the stereo buffer with silence and notes the size of each request, so a
// test can compare both the pieces and the device's running total with the time covered.
struct Recorder final : AudioRenderCallback {
    std::vector<std::size_t> calls;
    void render(float* out, std::size_t frames) noexcept override {
        for (std::size_t i = 0; i < frames * 2; ++i) out[i] = 0;
        calls.push_back(frames);
    }
};

TEST(OfflineDevice, RendersWhatEachFrameCoversAndCarriesTheFraction) {
    struct Case {
        int rate;
        double seconds;
        int frames;
        std::uint64_t expected;
    };
    // At 48000 Hz, 0.0001 s is 4.8 samples: dropping the fraction on each of the 1000 advances
    // would give 4000 instead of 4800. The 0.3 s case needs 13230 per advance, far above the
    // buffer of 512, so it has to be split.
    for (const Case c :
         {Case{48000, 1.0 / 64, 64, 48000}, Case{48000, double(1.0f / 60), 60, 48000},
          Case{44100, double(1.0f / 60), 600, 441000}, Case{48000, 0.0001, 1000, 4800},
          Case{44100, 0.3, 10, 132300}}) {
        OfflineDevice device(c.rate, 512);
        ASSERT_TRUE(device.open());
        Recorder r;
        device.start(r);
        for (int i = 0; i < c.frames; ++i) device.advance(c.seconds);
        EXPECT_EQ(device.framesRendered(), c.expected) << c.rate << " Hz, " << c.seconds << " s";
        for (std::size_t n : r.calls) EXPECT_LE(n, 512u);
    }
}

TEST(OfflineDevice, NothingRendersBeforeStartOrAfterStop) {
    OfflineDevice device(48000, 256);
    device.open();
    device.advance(0.1);
    EXPECT_EQ(device.framesRendered(), 0u);
    Recorder r;
    device.start(r);
    device.advance(0.01);
    // 0.01 s is 480 samples, one full buffer of 256 and the remaining 224. The 0.1 s advanced
    // before start is not made up for.
    EXPECT_EQ(r.calls, (std::vector<std::size_t>{256, 224}));
    device.stop();
    device.advance(0.01);
    EXPECT_EQ(device.framesRendered(), 480u);
    device.advance(-1);  // a negative duration renders nothing
    EXPECT_EQ(device.framesRendered(), 480u);
}

TEST(OfflineDevice, TheNullDeviceIsFrameDrivenToo) {
    auto device = makeNullDevice(44100, 1024);
    ASSERT_TRUE(device->open());
    EXPECT_TRUE(device->frameDriven());
    EXPECT_NE(device->description().find("null"), std::string::npos);
    EXPECT_EQ(device->sampleRate(), 44100);
    EXPECT_EQ(device->bufferFrames(), 1024);
}

}  // namespace
}  // namespace stagehand
