// The measurement through the app's real paths: the signal plays through the audio system on
// the offline device, the room microphone hears that output through a response built by hand
// (written to a WAV file and read back as --mic room: does), the capture reader hands the
// microphone's samples over, and the reference is the output as it left the mixer. What is
// found is compared with the room's own delay, filter and decay; the table of it is printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/capture/capture_reader.h"
#include "app/system/decay_analysis.h"
#include "app/system/delay_finder.h"
#include "app/system/generator_feed.h"
#include "app/system/log_sweep.h"
#include "app/system/room_convolver.h"
#include "app/system/signal_generator.h"
#include "app/system/transfer_function.h"
#include "engine/audio/audio_context.h"
#include "engine/audio/realtime/mix_renderer.h"
#include "engine/audio/realtime/sample_tap.h"
#include "engine/audio/sound_file.h"
#include "iso_reference.h"
#include "known_room.h"
#include "offline_audio.h"
#include "tests/support/temp_folder.h"

namespace stagehand::system {
namespace {

constexpr int kRate = 48000;

std::filesystem::path writeRoom(const stagehand::testing::TempFolder& dir,
                                const std::vector<double>& room, int rate) {
    const auto file = dir.path() / "room.wav";
    const std::vector<float> samples(room.begin(), room.end());
    EXPECT_TRUE(writeWavFile(file, samples, 1, rate));
    return file;
}

// What one run through the paths gives: the output as it left the mixer (mono) and what the
// microphone heard, sample for sample on the same clock.
struct Heard {
    std::vector<float> reference, measurement;
    int latency = 0;  // the room microphone's own lag
};

Heard playThroughRoom(const std::filesystem::path& room, float noiseDbfs,
                      std::shared_ptr<GeneratorFeed> signal, double seconds) {
    stagehand::testing::OfflineAudio audio(
        {MicrophoneInput::Kind::Room, 0, 0, room.string(), noiseDbfs});
    CaptureReader reader;
    EXPECT_TRUE(reader.start(*audio.system, kRate, 10));
    const auto& tap = audio.system->context()->renderer().outputTap();
    std::uint64_t next = tap.framesWritten();  // the capture's first sample hears from here on
    SoundSource& source = audio.world.createObject("Generator").add<SoundSource>();
    source.setSignal(std::move(signal));
    source.play();
    Heard heard;
    heard.latency = 512 + RoomConvolver::kBlock;  // the offline device's buffer and the block
    const auto wanted = std::size_t(seconds * kRate);
    std::vector<float> frames;
    while (heard.measurement.size() < wanted) {
        audio.frames(1);
        const CaptureBlock block = reader.read();
        EXPECT_EQ(block.missed, 0u);
        heard.measurement.insert(heard.measurement.end(), block.samples.begin(),
                                 block.samples.end());
        const std::uint64_t written = tap.framesWritten();
        frames.resize(std::size_t(written - next) * 2);
        tap.copyRange(next, std::size_t(written - next), frames.data());
        for (std::size_t i = 0; i + 1 < frames.size(); i += 2)
            heard.reference.push_back(0.5f * (frames[i] + frames[i + 1]));
        next = written;
    }
    const std::size_t n = std::min(heard.reference.size(), heard.measurement.size());
    heard.reference.resize(n);
    heard.measurement.resize(n);
    return heard;
}

void row(const char* what, double expected, double measured, double tolerance, const char* unit) {
    std::printf("  %-34s %10.4f %10.4f  ±%-8.4g %s\n", what, expected, measured, tolerance, unit);
}

TEST(RoomPath, PinkNoiseThroughTheRoomMicrophone) {
    const stagehand::testing::TempFolder dir;
    testing::RoomSpec spec;
    spec.tailDb = -30;
    const auto file = writeRoom(dir, testing::knownRoom(spec), kRate);
    GeneratorSettings settings;
    settings.levelDbfs = -12;
    const auto heard =
        playThroughRoom(file, -60, std::make_shared<GeneratorFeed>(settings, kRate), 5);

    // From past the generator's ramp-up.
    const auto from = std::size_t(SignalGenerator::kRampUpSeconds * kRate);
    TransferFunction tf(16384, kRate);
    tf.setAveraging(Averaging::Count, 32);
    tf.setSmoothing(Smoothing::Octave12);
    tf.write(heard.reference.data() + from, heard.measurement.data() + from,
             heard.reference.size() - from);
    DelayFinder finder(16384);
    const auto delay =
        finder.find(tf.referencePower(), tf.crossSpectrum(), kRate, DelayMethod::ImpulsePeak);
    ASSERT_TRUE(delay.found);
    const double delayMs = (delay.seconds - double(heard.latency) / kRate) * 1000;
    tf.setDelayCompensation(delay.seconds);
    tf.write(heard.reference.data() + from, heard.measurement.data() + from,
             heard.reference.size() - from);
    tf.update();

    const auto filter = testing::roomFilter(spec);
    double worstDb = 0, worstDeg = 0;
    for (int k = 1; k < tf.bins(); ++k) {
        const double f = tf.binFrequency(k);
        if (f < 100 || f > 10000) continue;
        const auto expected = filter.response(f, kRate);
        const auto i = std::size_t(k);
        worstDb =
            std::max(worstDb, std::abs(tf.magnitudeDb()[i] - 20 * std::log10(std::abs(expected))));
        if (tf.coherence()[i] > 0.95) {
            double d = tf.phaseDegrees()[i] - std::arg(expected) * 180 / std::numbers::pi;
            d -= 360 * std::round(d / 360);
            worstDeg = std::max(worstDeg, std::abs(d));
        }
    }
    std::printf("  %-34s %10s %10s  %-9s\n", "pink noise through room:", "expected", "measured",
                "tolerance");
    row("delay", 12.345, delayMs, 0.02, "ms");
    row("magnitude, worst 100 Hz-10 kHz", 0, worstDb, 0.5, "dB");
    row("phase where coherence > 0.95", 0, worstDeg, 10, "deg");
    EXPECT_NEAR(delayMs, 12.345, 0.02);
    EXPECT_LT(worstDb, 0.5);
    EXPECT_LT(worstDeg, 10.0);
}

TEST(RoomPath, SweepThroughTheRoomMicrophone) {
    const stagehand::testing::TempFolder dir;
    testing::RoomSpec spec;
    spec.tailDb = 10;
    spec.lengthSeconds = 1.5;
    const auto room = testing::knownRoom(spec);
    const auto file = writeRoom(dir, room, kRate);
    GeneratorSettings settings;
    settings.kind = SignalKind::Sweep;
    settings.levelDbfs = -6;
    settings.sweep.seconds = 2;
    auto feed = std::make_shared<GeneratorFeed>(settings, kRate);
    const auto heard = playThroughRoom(file, -60, feed, 4);

    // Each channel's own response to the sweep: the reference's peak is when the sweep left.
    const LogSweep& sweep = *feed->sweep();
    const auto irLength = std::int64_t(heard.measurement.size()) - sweep.length();
    const auto left = sweep.impulseResponse(heard.reference, irLength);
    const auto arrived = sweep.impulseResponse(heard.measurement, irLength);
    const double start = peakPosition(left.ir);
    const double delayMs =
        (peakPosition(arrived.ir) - start - double(heard.latency)) / kRate * 1000;
    const auto at = std::size_t(start);
    const std::vector<double> ir(arrived.ir.begin() + std::ptrdiff_t(at), arrived.ir.end());
    const auto figures = analyseDecay(ir, kRate);

    std::printf("  %-34s %10s %10s  %-9s\n", "sweep through room:", "expected", "measured",
                "tolerance");
    row("delay", 12.345, delayMs, 0.02, "ms");
    EXPECT_NEAR(delayMs, 12.345, 0.02);
    for (const DecayFigures& band : figures) {
        SCOPED_TRACE(band.centreHz);
        ASSERT_TRUE(band.t30 && band.edt && band.c80);
        const auto reference =
            testing::referenceFigures(testing::octaveBand(room, band.centreHz, kRate), kRate);
        char what[64];
        if (band.centreHz >= 250 && band.centreHz <= 4000) {
            std::snprintf(what, sizeof what, "T30 %g Hz", band.centreHz);
            row(what, spec.decaySeconds, *band.t30, 0.05 * spec.decaySeconds, "s");
            EXPECT_NEAR(*band.t30, spec.decaySeconds, 0.05 * spec.decaySeconds);
        }
        std::snprintf(what, sizeof what, "EDT %g Hz", band.centreHz);
        row(what, reference.edt, *band.edt, 0.1 * reference.edt, "s");
        std::snprintf(what, sizeof what, "C80 %g Hz", band.centreHz);
        row(what, reference.c80, *band.c80, 0.5, "dB");
        EXPECT_NEAR(*band.edt, reference.edt, 0.1 * reference.edt);
        EXPECT_NEAR(*band.c80, reference.c80, 0.5);
    }
}

TEST(RoomPath, BadResponseFilesLeaveNoMicrophoneAndSaySo) {
    const stagehand::testing::TempFolder dir;
    const auto empty = dir.path() / "empty.wav";
    EXPECT_TRUE(writeWavFile(empty, std::vector<float>{}, 1, kRate));
    const auto text = dir.write("text.wav", "not audio");
    for (const auto& file : {dir.path() / "missing.wav", empty, text}) {
        SCOPED_TRACE(file.string());
        stagehand::testing::OfflineAudio audio(
            {MicrophoneInput::Kind::Room, 0, 0, file.string(), -60});
        CaptureReader reader;
        EXPECT_FALSE(reader.start(*audio.system, kRate, 1));
        EXPECT_NE(reader.state(), CaptureState::Running);
        EXPECT_GE(audio.logs.count(LogLevel::Error), 1u);
    }
}

TEST(RoomPath, ACaptureAtAnotherRateThanTheOutputIsRefused) {
    const stagehand::testing::TempFolder dir;
    const auto file = writeRoom(dir, std::vector<double>{1.0}, kRate);
    stagehand::testing::OfflineAudio audio({MicrophoneInput::Kind::Room, 0, 0, file.string(), -60});
    CaptureReader reader;
    EXPECT_FALSE(reader.start(*audio.system, 44100, 1));
    EXPECT_TRUE(audio.logs.contains("cannot capture at 44100 Hz"));
}

TEST(RoomPath, AResponseAtAnotherRateIsResampledAndSaidSo) {
    const stagehand::testing::TempFolder dir;
    std::vector<float> pulse(441, 0.0f);
    pulse[0] = 1;  // a unit pulse at 44.1 kHz
    const auto file = dir.path() / "pulse.wav";
    ASSERT_TRUE(writeWavFile(file, pulse, 1, 44100));
    LogCapture logs;
    GeneratorSettings settings;
    settings.kind = SignalKind::Sine;
    settings.levelDbfs = -6;
    settings.sineHz = 1000;
    const auto heard =
        playThroughRoom(file, -200, std::make_shared<GeneratorFeed>(settings, kRate), 3);
    EXPECT_TRUE(logs.contains("resampled"));
    // The level through the resampled pulse stays the output's (within the linear
    // interpolation's loss at 1 kHz).
    double in = 0, out = 0;
    for (std::size_t i = std::size_t(2.5 * kRate); i < heard.reference.size(); ++i) {
        in += double(heard.reference[i]) * double(heard.reference[i]);
        out += double(heard.measurement[i]) * double(heard.measurement[i]);
    }
    EXPECT_NEAR(10 * std::log10(out / in), 0.0, 0.5);
}

}  // namespace
}  // namespace stagehand::system
