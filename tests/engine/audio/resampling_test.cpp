// Clips at another rate than the output's, measured through the real render path on the offline
// device: the band-limited kernel keeps the pass band flat to 16 kHz, rejects the images the rate
// change makes, loops without a click (its history wraps across the loop point), plays a capture
// that is written while it is read, and ends a clip that does not loop with its whole tail.
#include <gtest/gtest.h>

#include <algorithm>
#include <complex>

#include "engine/audio/realtime/band_limited_kernel.h"
#include "offline_audio.h"

namespace stagehand::testing {
namespace {

constexpr int kOutputRate = 48000;
// Half a second: every frequency on a 2 Hz grid fits a whole number of cycles.
constexpr std::size_t kWindow = 24000;

// Amplitude of the component at hz in the last kWindow output samples of channel 0.
double amplitudeAt(const std::vector<float>& out, double hz) {
    std::complex<double> sum = 0;
    for (std::size_t n = 0; n < out.size(); ++n)
        sum +=
            double(out[n]) * std::polar(1.0, -2 * std::numbers::pi * hz * double(n) / kOutputRate);
    return 2 * std::abs(sum) / double(out.size());
}

// A mono clip panned fully left (unity on channel 0), played for a second; the last half second.
std::vector<float> heard(OfflineAudio& audio, std::shared_ptr<SoundClip> clip, bool loop = false) {
    auto& s = audio.source(std::move(clip));
    s.setPan(-1);
    s.setLoop(loop);
    s.play();
    audio.frames(64);
    return audio.output(kWindow);
}

TEST(Resampling, ThePassBandIsFlatToSixteenKilohertzAndImagesAreRejected) {
    struct Case {
        int clipRate;
        double hz;
        double image;  // where the rate change would fold the image of hz into the output
    };
    const Case cases[] = {
        {44100, 100, 48000 - (44100 - 100)},
        {44100, 1000, 48000 - (44100 - 1000)},
        {44100, 4000, 48000 - (44100 - 4000)},
        {44100, 10000, 48000 - (44100 - 10000)},
        {44100, 16000, 48000 - (44100 - 16000)},
        {44100, 18000, 48000 - (44100 - 18000)},
        {32000, 6000,
         32000 - 6000},    // upsampling further: the image lies below the output's Nyquist
        {96000, 4000, 0},  // downsampling: the pass band only
        {96000, 16000, 0},
        {96000, 30000, 0},  // above the output's Nyquist: must not fold down to 18 kHz
    };
    for (const Case& c : cases) {
        OfflineAudio audio;
        const auto out =
            heard(audio, sineClip(c.hz, 0.5f, 2 * std::size_t(c.clipRate), 1, c.clipRate));
        SCOPED_TRACE(std::to_string(c.clipRate) + " Hz clip, " + std::to_string(int(c.hz)) + " Hz");
        if (c.hz < 24000) {
            const double gain = decibels(amplitudeAt(out, c.hz) / 0.5);
            if (c.hz <= 16000) {
                EXPECT_NEAR(gain, 0.0, 0.02);
            }
            if (c.image > 0) {
                EXPECT_LT(decibels(amplitudeAt(out, c.image) / 0.5), -90.0);
            }
        } else {
            EXPECT_LT(decibels(amplitudeAt(out, 96000 - c.hz - 48000) / 0.5), -90.0);
        }
    }
}

TEST(Resampling, ALoopPointWithinThePeriodicClipMakesNoClick) {
    // 441 whole cycles in one second at 44.1 kHz: looped, it is one unbroken sine. Around the
    // loop point the output must stay as close to that sine as anywhere else.
    OfflineAudio audio;
    auto& s = audio.source(sineClip(441, 0.5f, 44100, 1, 44100));
    s.setPan(-1);
    s.setLoop(true);
    s.play();
    audio.frames(80);  // 1.25 s: the loop point is in the last half second
    const auto out = audio.output(kWindow);
    const double hz = 441;
    std::complex<double> sum = 0;
    for (std::size_t n = 0; n < out.size(); ++n)
        sum +=
            double(out[n]) * std::polar(1.0, -2 * std::numbers::pi * hz * double(n) / kOutputRate);
    const std::complex<double> fit = 2.0 * sum / double(out.size());
    double worst = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double ideal =
            (fit * std::polar(1.0, 2 * std::numbers::pi * hz * double(n) / kOutputRate)).real();
        worst = std::max(worst, std::abs(double(out[n]) - ideal));
    }
    EXPECT_NEAR(std::abs(fit), 0.5, 0.5 * 0.0023);  // 0.02 dB
    EXPECT_LT(worst, 1e-4) << "a click at the loop point";
}

TEST(Resampling, ACaptureWrittenWhileItIsReadIsHeardClean) {
    OfflineAudio audio({MicrophoneInput::Kind::Sine, 1000, 0.5f, {}});
    auto clip = audio.system->microphone().start("", true, 1, 44100);
    ASSERT_TRUE(clip);
    const auto out = heard(audio, clip, true);
    EXPECT_NEAR(decibels(amplitudeAt(out, 1000) / 0.5), 0.0, 0.02);
    // Whatever is not the sine (a stale or unwritten frame read ahead of the capture) stays far
    // down.
    double rest = 0;
    const double a = amplitudeAt(out, 1000);
    for (float x : out) rest += double(x) * double(x);
    const double residual = std::sqrt(std::max(0.0, rest / double(out.size()) - a * a / 2));
    EXPECT_LT(decibels(residual / 0.5), -90.0);
}

TEST(Resampling, AClipThatDoesNotLoopPlaysItsTailAndStops) {
    OfflineAudio audio;
    auto& s = audio.source(constantClip(0.25f, 4410, 1, 44100));  // 0.1 s
    s.setPan(-1);
    s.play();
    audio.frames(5);  // 78 ms: still playing, at the constant's level
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(audio.output(512)[511], 0.25, 1e-6);
    audio.frames(5);  // 156 ms: the clip and its tail are over
    EXPECT_FALSE(s.isPlaying());
    const auto out = audio.output(kFrameSamples * 10);
    // All of the clip is heard, 0.1 s of output at its level: its sum is the clip's.
    double sum = 0;
    for (float x : out) sum += double(x);
    EXPECT_NEAR(sum, 0.25 * 4800, 0.05);
    // The edge down to silence lasts one kernel width, and silence follows.
    const auto high = std::find_if(out.rbegin(), out.rend(), [](float x) { return x > 0.2499f; });
    const auto silent = std::find_if(out.rbegin(), out.rend(), [](float x) { return x != 0; });
    const auto width =
        2.0 * realtime::BandLimitedKernel::reach(44100, kOutputRate) * kOutputRate / 44100;
    EXPECT_LE(double(high - silent), width + 1);
    EXPECT_GT(silent - out.rbegin(), 100);
}

}  // namespace
}  // namespace stagehand::testing
