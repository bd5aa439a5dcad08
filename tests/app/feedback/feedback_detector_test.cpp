// The howling detector on signals heard through the real capture path (a sound file as the
// offline device's microphone, read a frame at a time by the capture reader): a tone growing out
// of pink noise is reported soon after it crosses -20 dB, at its frequency; music is not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/capture/capture_reader.h"
#include "app/feedback/feedback_detector.h"
#include "engine/audio/sound_file.h"
#include "offline_audio.h"
#include "temp_folder.h"
#include "test_signals.h"

namespace stagehand::testing {
namespace {

// Plays signal as the microphone and hands every captured block to the detector, calling
// afterBlock after each one, until the whole signal was taken.
void hearThroughCapture(const std::vector<float>& signal, FeedbackDetector& detector,
                        const std::function<void()>& afterBlock) {
    TempFolder folder("feedback");
    const auto file = folder / "heard.wav";
    ASSERT_TRUE(writeWavFile(file, signal, 1, kRate));
    OfflineAudio audio({MicrophoneInput::Kind::File, 0, 0, file.string()});
    CaptureReader reader;
    ASSERT_TRUE(reader.start(*audio.system, kRate, 2));
    std::size_t taken = 0;
    while (taken < signal.size()) {
        audio.world.step(kFrameSeconds);
        const CaptureBlock block = reader.read();
        ASSERT_EQ(block.missed, 0u);
        const std::size_t use = std::min(block.samples.size(), signal.size() - taken);
        detector.process(block.samples.first(use));
        taken += use;
        afterBlock();
    }
}

double octavesBetween(double a, double b) {
    return std::fabs(std::log2(a / b));
}

TEST(FeedbackDetectorTest, AGrowingToneIsFoundSoonAfterItCrossesMinus20dBAtItsFrequency) {
    // The tone starts at -40 dB half a second in and grows 10 dB/s: it crosses -20 dB at 2.5 s.
    constexpr double kStart = 0.5, kCrossing = kStart + 2.0, kAllowed = 0.5;
    const double frequencies[] = {163.7, 487.1, 1234.5, 3011.0, 7777.0};
    std::printf(
        "frequency Hz | found at Hz | error (1/48 oct) | time to detect s | false reports\n");
    for (const double hz : frequencies) {
        SCOPED_TRACE(hz);
        std::vector<float> signal =
            pinkNoise(std::size_t((kCrossing + kAllowed) * kRate), 0.1, std::uint32_t(hz * 10));
        addGrowingTone(signal, hz, kStart, -40, 10);
        FeedbackDetector detector;
        double foundAt = -1, foundHz = 0;
        int falseReports = 0;
        std::size_t seen = 0;
        hearThroughCapture(signal, detector, [&] {
            const auto list = detector.candidates();
            for (std::size_t i = seen; i < list.size(); ++i) {
                if (octavesBetween(list[0].frequency, hz) < 1.0 / 48) {
                    if (foundAt < 0) foundAt = detector.seconds(), foundHz = list[0].frequency;
                } else {
                    ++falseReports;
                }
            }
            seen = list.size();
        });
        std::printf("%12.1f | %11.2f | %16.3f | %16.3f | %d\n", hz, foundHz,
                    foundAt < 0 ? 0.0 : octavesBetween(foundHz, hz) * 48, foundAt - kCrossing,
                    falseReports);
        EXPECT_GE(foundAt, 0) << "never reported";
        EXPECT_LE(foundAt, kCrossing + kAllowed);
        EXPECT_LT(octavesBetween(foundHz, hz), 1.0 / 48);
        EXPECT_EQ(falseReports, 0);
    }
}

TEST(FeedbackDetectorTest, MusicWithoutFeedbackIsNeverReported) {
    struct Case {
        const char* what;
        std::function<void(std::vector<float>&)> add;
    };
    const Case cases[] = {
        {"a held chord with harmonics",
         [](std::vector<float>& v) {
             for (const double hz : {261.63, 329.63, 392.0, 523.25}) addNote(v, hz, 0.08, 10);
         }},
        {"a sung note with vibrato",
         [](std::vector<float>& v) { addNote(v, 220.0, 0.2, 12, 0.03, 5.5); }},
        {"a kick drum", [](std::vector<float>& v) { addKicks(v, 0.5, 0.6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> signal = pinkNoise(4 * kRate, 0.003, 7);
        c.add(signal);
        FeedbackDetector detector;
        hearThroughCapture(signal, detector, [] {});
        for (const FeedbackCandidate& f : detector.candidates())
            ADD_FAILURE() << "reported " << f.frequency << " Hz at " << f.firstSeen << " s";
    }
}

TEST(FeedbackDetectorTest, TheMixerStemsAreNeverReported) {
    for (const char* stem : {"Vocals", "Keys", "Drums"}) {
        SCOPED_TRACE(stem);
        const auto clip = readSoundFile(
            std::string(STAGEHAND_RESOURCE_DIR) + "/audio/Mixer/" + stem + ".ogg", stem);
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->channels(), 1);
        ASSERT_EQ(clip->sampleRate(), kRate);
        FeedbackDetector detector;
        detector.process(clip->samples());
        for (const FeedbackCandidate& f : detector.candidates())
            ADD_FAILURE() << "reported " << f.frequency << " Hz at " << f.firstSeen << " s";
    }
}

// Nine howls one after another: the list keeps eight, newest first, each with a notch in the
// suggested ranges at its own frequency.
TEST(FeedbackDetectorTest, TheListKeepsTheEightNewestHowlsEachWithItsNotch) {
    const double frequencies[] = {300,  375,  470,  663, 1556,
                                  2195, 2747, 3438, 9093};  // none near a harmonic of another
    constexpr double kApart = 0.4;
    std::vector<float> signal = pinkNoise(std::size_t((9 * kApart + 1.0) * kRate), 0.01, 3);
    for (std::size_t i = 0; i < std::size(frequencies); ++i)
        addGrowingTone(signal, frequencies[i], double(i) * kApart, -50, 20, -25);
    FeedbackDetector detector;
    detector.process(signal);
    const auto list = detector.candidates();
    ASSERT_EQ(list.size(), FeedbackDetector::kMaxCandidates);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const double expected = frequencies[std::size(frequencies) - 1 - i];
        SCOPED_TRACE(expected);
        EXPECT_LT(octavesBetween(list[i].frequency, expected), 1.0 / 48);
        if (i > 0) {
            EXPECT_LT(list[i].firstSeen, list[i - 1].firstSeen);
        }
        EXPECT_TRUE(list[i].ringing);
        EXPECT_DOUBLE_EQ(list[i].notch.frequency, list[i].frequency);
        EXPECT_LE(list[i].notch.depth, NotchSuggestion::kShallowest);
        EXPECT_GE(list[i].notch.depth, NotchSuggestion::kDeepest);
        EXPECT_GE(list[i].notch.q, NotchSuggestion::kWidest);
        EXPECT_LE(list[i].notch.q, NotchSuggestion::kNarrowest);
    }
}

TEST(FeedbackDetectorTest, NotchesDeepenWithHeightAndNarrowWithWidth) {
    const struct {
        float height;
        double widthHz;
        float depth, q;
    } cases[] = {
        {5, 500, -3, 8},    // barely above its surroundings, broad: the gentlest notch
        {10, 100, -3, 10},  // 1 kHz over 100 Hz
        {25, 50, -7.5, 20}, {40, 20, -12, 30},  // rang hard and narrow
        {60, 1, -12, 30},                       // beyond the ranges: held at their ends
    };
    for (const auto& c : cases) {
        const NotchSuggestion n = suggestNotch(1000, c.height, c.widthHz);
        EXPECT_FLOAT_EQ(n.depth, c.depth) << c.height;
        EXPECT_FLOAT_EQ(n.q, c.q) << c.widthHz;
    }
    EXPECT_EQ(notchText({1234.4, -6, 12}), "Notch 1234 Hz, -6.0 dB, Q 12");
}

}  // namespace
}  // namespace stagehand::testing
