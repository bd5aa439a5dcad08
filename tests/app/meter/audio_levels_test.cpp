// The microphone level meter: its refresh timing, figures and reference, the microphone check and
// its hint, and readings through the real audio system (offline device) against a float model,
// the filter's steady-state gain and the sound level meter's own reading.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "a_weight_recipe.h"
#include "a_weight_transfer.h"
#include "app/meter/audio_levels.h"
#include "app/meter/meter_settings.h"
#include "app/meter/sound_level_meter.h"
#include "app/navigation/message.h"
#include "app/navigation/stored_settings.h"
#include "app/spectrum/spectrum_filter.h"
#include "engine/audio/sound_file.h"
#include "engine/platform/app_settings_page.h"
#include "engine/render/text/number_format.h"
#include "engine/resources/resources.h"
#include "engine/ui/label.h"
#include "offline_audio.h"
#include "temp_folder.h"

namespace stagehand::testing {
namespace {

class CountingSettingsPage : public platform::AppSettingsPage {
  public:
    explicit CountingSettingsPage(int& opened) : opened_(opened) {}
    bool open() override {
        ++opened_;
        return true;
    }

  private:
    int& opened_;
};

// A meter screen on the offline device with the app's mixer: the meter's object holds the
// source, the hint and the meter; a spectrum filter sits elsewhere in the scene.
struct MeterScreen {
    explicit MeterScreen(MicrophoneInput mic, int rate = 48000,
                         std::optional<double> calibration = std::nullopt)
        : audio(mic, rate) {
        useStoredSettingsFile(settingsDir.path() / "settings.json");
        if (calibration) storeCalibrationOffset(storedSettings(), *calibration);
        AudioLevels::micReady = false;
        AudioLevels::micNotAvailable = false;
        setDecimalSeparator('.');
        resources::setRoot(STAGEHAND_RESOURCE_DIR);
        audio.system->loadMixer("Mixers/Trainer");
        filter = &audio.world.createObject("Spectrum").add<SpectrumFilter>();
        SceneObject& meterObject = audio.world.createObject("Meter");
        source = &meterObject.add<SoundSource>();
        hintPanel = &audio.world.createObject("Hint");
        hintPanel->setActive(false);
        hintText = &hintPanel->add<TextLabel>();
        reading = &audio.world.createObject("Reading").add<TextLabel>();
        Message& hint = meterObject.add<Message>();
        hint.messagePanel = hintPanel;
        hint.messageText = hintText;
        meter = &meterObject.add<AudioLevels>();
        meter->audioSource = source;
        meter->dbText = reading;
    }
    ~MeterScreen() { setDecimalSeparator('\0'); }

    TempFolder settingsDir{"levels"};
    OfflineAudio audio;
    SpectrumFilter* filter = nullptr;
    SoundSource* source = nullptr;
    SceneObject* hintPanel = nullptr;
    TextLabel* hintText = nullptr;
    TextLabel* reading = nullptr;
    AudioLevels* meter = nullptr;
};

MicrophoneInput mic(MicrophoneInput::Kind kind, float hz = 1000, float amplitude = 0.5f) {
    return {kind, hz, amplitude, {}};
}

TEST(AudioLevelsTest, StartUpCapturesIntoAMutedSourceAndSetsTheSpectrumGain) {
    MeterScreen screen(mic(MicrophoneInput::Kind::Sine));
    screen.audio.frames(1);
    ASSERT_TRUE(screen.source->clip());
    EXPECT_EQ(screen.source->clip()->sampleRate(), AudioLevels::kCaptureRate);
    EXPECT_EQ(screen.source->clip()->frames(), std::size_t(AudioLevels::kCaptureRate));
    EXPECT_TRUE(screen.source->loop());
    EXPECT_TRUE(screen.source->isPlaying());
    EXPECT_EQ(screen.meter->samples.size(), 2048u);
    EXPECT_EQ(screen.filter->scale, 2.0f);
    // Weighted for the rate of what it filters: the capture's.
    EXPECT_EQ(screen.meter->aWeight.coefficients().w4, 0.846f);
    EXPECT_EQ(screen.meter->capture().state(), CaptureState::Running);
    screen.meter->SetSpectrumSensitivity(3.5f);
    EXPECT_EQ(screen.filter->scale, 3.5f);

    // The source plays the microphone; the speakers stay silent.
    screen.audio.frames(30);
    std::vector<float> played(512);
    screen.source->outputSamples(played, 0);
    EXPECT_NEAR(rms(played), 0.5 / std::numbers::sqrt2, 0.01);
    EXPECT_EQ(rms(screen.audio.output(4 * kFrameSamples)), 0.0);
}

// The meter weights the capture, at its own rate, whatever the output's rate.
TEST(AudioLevelsTest, TheWeightingIsForTheCapturesRateAtAnyOutputRate) {
    for (int rate : {44100, 96000, 32000}) {
        MeterScreen screen(mic(MicrophoneInput::Kind::Silence), rate);
        screen.audio.frames(1);
        EXPECT_EQ(screen.meter->aWeight.coefficients().w4, 0.846f) << rate;
    }
}

// The refresh comes with the first frame beyond 0.3 s, and the counter then starts from 0.
TEST(AudioLevelsTest, TheReadingRefreshesOnlyBeyondThreeTenthsOfASecond) {
    struct Case {
        std::vector<float> frames;
        std::vector<int> refreshedAt;  // frame indices whose step refreshed
    };
    const Case cases[] = {
        {{0.3f, 0.3f}, {1}},               // exactly 0.3 does not refresh
        {{0.1f, 0.1f, 0.1f, 0.01f}, {3}},  // three tenths add up to 0.3 exactly
        {{0.31f, 0.29f, 0.02f}, {0, 2}},   // restarts from 0, not from 0.01
        {{0.25f, 0.05f, 0.0001f}, {2}},
    };
    for (const Case& c : cases) {
        MeterScreen screen(mic(MicrophoneInput::Kind::Silence));
        screen.audio.frames(1);
        AudioLevels& m = *screen.meter;
        m.counter = 0;
        std::vector<int> refreshed;
        float expected = 0;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            screen.reading->text.clear();
            m.step(c.frames[i]);
            expected += c.frames[i];
            if (expected > AudioLevels::kRefreshSeconds) {
                expected = 0;
            }
            if (!screen.reading->text.empty()) refreshed.push_back(int(i));
            EXPECT_EQ(m.counter, expected) << "frame " << i;
        }
        EXPECT_EQ(refreshed, c.refreshedAt) << "first frame " << c.frames[0];
    }
}

// A decibel of an amplitude ratio: 20·log10(RMS / reference), "dB" and one decimal; "dB SPL"
// once calibrated; "--.-" with no signal.
TEST(AudioLevelsTest, FiguresAreTheWorkedDecibelsOfTheRmsOverTheReference) {
    MeterScreen screen(mic(MicrophoneInput::Kind::Silence));
    AudioLevels& m = *screen.meter;
    // Worked by hand: twenty times the logarithm of RMS / 0.1 (5 gives 13.9794, 1/10 gives -20,
    // ten gives 20, the RMS 0.35355 of 0.3 and -0.4 gives 10.9691).
    struct Case {
        std::vector<float> buffer;
        float rms;
        float db;
        const char* shown;
    };
    const Case cases[] = {
        {std::vector<float>(2048, 0.5f), 0.5f, 13.9794f, "dB 14.0"},
        {std::vector<float>(2048, -0.01f), 0.01f, -20.0f, "dB -20.0"},
        {std::vector<float>(64, 1.0f), 1.0f, 20.0f, "dB 20.0"},
        {{0.3f, -0.4f}, 0.35355339f, 10.9691f, "dB 11.0"},
    };
    for (const Case& c : cases) {
        const float db = m.ComputeDB(c.buffer, 0, std::int32_t(c.buffer.size()));
        // The squares add up in single precision.
        EXPECT_NEAR(m.rmsValue, c.rms, 1e-5f * c.rms);
        EXPECT_NEAR(db, c.db, 1e-4f);
        EXPECT_EQ(AudioLevels::readingText(db, false), c.shown);
    }
    // A tenfold RMS is 20 dB more.
    const std::vector<float> quiet(100, 0.02f), loud(100, 0.2f);
    EXPECT_NEAR(m.ComputeDB(loud, 0, 100) - m.ComputeDB(quiet, 0, 100), 20.0f, 1e-4f);
    EXPECT_EQ(AudioLevels::readingText(94.04f, true), "dB SPL 94.0");
    EXPECT_EQ(AudioLevels::readingText(std::nullopt, false), "dB --.-");
    EXPECT_EQ(AudioLevels::readingText(std::nullopt, true), "dB SPL --.-");
    setDecimalSeparator(',');
    EXPECT_EQ(AudioLevels::readingText(6.99f, false), "dB 7,0");
}

TEST(AudioLevelsTest, TheRmsWindowIsClampedToTheBuffer) {
    MeterScreen screen(mic(MicrophoneInput::Kind::Silence));
    AudioLevels& m = *screen.meter;
    const std::vector<float> buffer{3.0f, 4.0f, 0.0f, 0.0f};
    struct Case {
        std::int32_t offset, length;
        float rms;  // NaN: an empty window
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {0, 2, 3.5355339f}, {0, 100, 2.5f}, {1, 100, 2.3094011f}, {3, 1, 0.0f},
        {4, 1, nan},        {0, 0, nan},    {5, 1, nan},          {-1, 2, nan},
    };
    for (const Case& c : cases) {
        const float r = m.ComputeRMS(buffer, c.offset, c.length);
        if (std::isnan(c.rms)) {
            EXPECT_TRUE(std::isnan(r)) << c.offset << " " << c.length;
        } else {
            EXPECT_FLOAT_EQ(r, c.rms) << c.offset << " " << c.length;
        }
        EXPECT_EQ(std::isnan(m.rmsValue), std::isnan(r));
    }
}

TEST(AudioLevelsTest, TheReferenceGoesInAndOutInUnitsOfOneBillionth) {
    MeterScreen screen(mic(MicrophoneInput::Kind::Silence));
    AudioLevels& m = *screen.meter;
    EXPECT_FLOAT_EQ(m.GetRefValue(), 1e8f);
    for (float x : {20.0f, 1.0f, 1e8f, 3.3e5f, 0.07f}) {
        m.SetRefValue(x);
        EXPECT_FLOAT_EQ(m.GetRefValue(), x);
    }
    m.SetRefValue(20);
    EXPECT_FLOAT_EQ(m.refValue, 2e-8f);
}

// The check runs on check time; what is heard is decided from the captured samples before
// weighting. The microphone hears a file (at the capture's rate) that turns non-zero at a known
// time; a measurement in frame k sees what was captured up to the end of frame k − 1.
TEST(AudioLevelsTest, TheMicrophoneCheckShowsTheHintOnceWhenNothingIsHeardInTwoSeconds) {
    struct Case {
        const char* what;
        float soundFrom;  // seconds into the capture where it turns non-zero; < 0: never
        std::vector<float> frames;
        bool ready, hint;
    };
    const Case cases[] = {
        {"heard at once", 0.0f, {1.0f, 1.0f, 0.5f}, true, false},
        // Heard by the measurement of the very frame in which check time passes 2 s.
        {"heard in the last frame", 1.99f, {1.0f, 1.0f, 0.5f}, true, false},
        {"heard too late", 2.2f, {1.0f, 1.0f, 0.5f, 0.5f}, false, true},
        {"exactly 2 s is not yet late", -1.0f, {1.0f, 1.0f}, false, false},
        {"zeros only", -1.0f, {1.0f, 1.0f, 0.5f, 0.5f}, false, true},
    };
    TempFolder files("check");
    for (const Case& c : cases) {
        std::vector<float> heard(std::size_t(4 * AudioLevels::kCaptureRate), 0.0f);
        if (c.soundFrom >= 0)
            for (auto i = std::size_t(c.soundFrom * AudioLevels::kCaptureRate); i < heard.size();
                 ++i)
                heard[i] = 0.25f;
        const std::filesystem::path file = files.path() / "heard.wav";
        ASSERT_TRUE(writeWavFile(file, heard, 1, AudioLevels::kCaptureRate));
        int opened = 0;
        auto previous =
            platform::useAppSettingsPage(std::make_unique<CountingSettingsPage>(opened));
        {
            MeterScreen screen({MicrophoneInput::Kind::File, 0, 0, file.string()});
            for (float frame : c.frames) screen.audio.world.step(frame);
            EXPECT_EQ(AudioLevels::micReady, c.ready) << c.what;
            EXPECT_EQ(AudioLevels::micNotAvailable, c.hint) << c.what;
            EXPECT_EQ(screen.hintPanel->activeSelf(), c.hint) << c.what;
            if (c.hint) {
                EXPECT_EQ(screen.hintText->text, AudioLevels::kNotHearingText);
                screen.meter->object().find<Message>()->Close();
                EXPECT_EQ(opened, 1) << c.what;
                EXPECT_FALSE(screen.hintPanel->activeSelf());
            }
        }
        platform::useAppSettingsPage(std::move(previous));
    }
}

// A capture of zeros (a denied permission) or no device at all is not heard, though the weighted
// figure of zeros is not 0; a later visit in the same run does not check again.
TEST(AudioLevelsTest, ASilentOrMissingMicrophoneShowsTheHintAndLaterVisitsDoNotCheckAgain) {
    for (auto kind : {MicrophoneInput::Kind::Silence, MicrophoneInput::Kind::None}) {
        {
            MeterScreen screen(mic(kind));
            screen.audio.frames(129);  // 2 s and one frame of check time
            EXPECT_TRUE(AudioLevels::micNotAvailable);
            EXPECT_FALSE(AudioLevels::micReady);
            EXPECT_TRUE(screen.hintPanel->activeSelf());
            if (kind == MicrophoneInput::Kind::Silence) {
                EXPECT_NE(screen.meter->rmsValue, 0.0f);
                EXPECT_TRUE(std::isfinite(screen.meter->splValue));
                EXPECT_LT(screen.meter->splValue, -60.0f);
            }
        }
        // The next visit: flags kept, no second hint.
        OfflineAudio again(mic(MicrophoneInput::Kind::Silence));
        SceneObject& o = again.world.createObject("Meter");
        SoundSource& source = o.add<SoundSource>();
        SceneObject& panel = again.world.createObject("Hint");
        panel.setActive(false);
        Message& hint = o.add<Message>();
        hint.messagePanel = &panel;
        o.add<AudioLevels>().audioSource = &source;
        again.frames(200);
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_TRUE(again.logs.contains("no SpectrumFilter"));
    }
}

// The recipe's coefficients from their formula, at the capture's rate.
testing_support::AWeightSequentialRecipe recipeAt(int rate) {
    const auto corner = [rate](float f) {
        const float a = f / float(rate);
        return std::pair{(6.2831855f * a) * float(1.0 - 3.0 * double(a)),
                         2.0f / (2.0f - 6.2831855f * a)};
    };
    const auto [w1, k1] = corner(20.599f);
    const auto [w2, k2] = corner(107.652f);
    const auto [w3, k3] = corner(737.862f);
    return testing_support::AWeightSequentialRecipe(
        {w1, w2, w3, 0.846f, k3 * (k2 * (k1 * (k1 * 1.2502f)))});
}

// The meter as a model, on a sine the capture hears from its first sample: at each frame (of a
// length a whole number of output samples long) the
// samples captured by the end of the frame before go through the filter once, in order; a
// refresh (the first frame beyond 0.3 s of summed frame time) takes the newest 2048 of them.
// Gives the figure of the last refresh, 20·log10(RMS / 0.1), in doubles.
double modelReading(double hz, float amplitude, int outputRate, float frameSeconds, int frames) {
    constexpr int kRate = AudioLevels::kCaptureRate;
    auto filter = recipeAt(kRate);
    std::vector<float> stream;
    float counter = 0;
    double figure = 0;
    for (int frame = 0; frame < frames; ++frame) {
        // The output renders exactly what the time so far covers; the capture keeps pace with it.
        const auto rendered = std::uint64_t(std::floor(frame * double(frameSeconds) * outputRate));
        const std::uint64_t captured = rendered * std::uint64_t(kRate) / std::uint64_t(outputRate);
        std::vector<float> fresh;
        for (std::size_t n = stream.size(); n < captured; ++n)
            fresh.push_back(amplitude *
                            float(std::sin(2.0 * std::numbers::pi * hz * double(n) / kRate)));
        filter.process(fresh);
        stream.insert(stream.end(), fresh.begin(), fresh.end());
        counter += frameSeconds;
        if (!(counter > 0.3f)) continue;
        counter = 0;
        double sum = 0;
        for (std::size_t i = stream.size() - 2048; i < stream.size(); ++i)
            sum += double(stream[i]) * double(stream[i]);
        figure = 20.0 * std::log10(std::sqrt(sum / 2048) / 0.1);
    }
    return figure;
}

// Whatever the output's rate, the meter weights the capture itself, so it must give the model's
// figure and digit.
TEST(AudioLevelsTest, TheReadingOfAGeneratedSineFollowsTheModel) {
    struct Case {
        float hz;
        int rate;
    };
    const Case cases[] = {{1000, 44100}, {100, 44100},   {4000, 44100},
                          {1000, 48000}, {31.5f, 48000}, {4000, 48000}};
    for (const Case& c : cases) {
        MeterScreen screen(mic(MicrophoneInput::Kind::Sine, c.hz, 0.5f), c.rate);
        screen.audio.frames(128);
        const double expected = modelReading(double(c.hz), 0.5f, c.rate, kFrameSeconds, 128);
        const float shown = screen.meter->splValue;
        EXPECT_NEAR(shown, expected, 0.001) << c.hz << " Hz at " << c.rate;
        // At 1 kHz the weighting is 0 dB: the RMS of a sine of amplitude 0.5 is 0.35355, worked
        // out as 10.97 against the reference 0.1 (the window's cut through the cycles takes a few
        // hundredths).
        if (c.hz == 1000) {
            EXPECT_NEAR(shown, 10.97f, 0.06f) << c.rate;
        }
        std::printf("%g Hz at %d Hz: model %.4f, meter %.4f, shown \"%s\"\n", double(c.hz), c.rate,
                    expected, double(shown), screen.reading->text.c_str());
        EXPECT_EQ(screen.reading->text, AudioLevels::readingText(shown, false));
        EXPECT_EQ(screen.reading->text, AudioLevels::readingText(float(expected), false));
        EXPECT_TRUE(AudioLevels::micReady);
        EXPECT_FALSE(screen.hintPanel->activeSelf());
    }
}

// A steady sine through the contiguously weighted stream reads the filter's steady-state gain,
// whatever the frame length (so wherever the windows fall), within the spread that a window of
// 2048 samples of a sine has by itself (its RMS depends on the phase it starts at when it holds
// no whole number of periods) and 0.05 dB.
TEST(AudioLevelsTest, ASteadySineReadsTheFiltersGainAtEveryFrameAlignment) {
    // The gains the filter is known for, to check the transfer function above.
    EXPECT_NEAR(testing_support::aWeightTransferGainDb(31.5, 44100), -39.6, 0.1);
    EXPECT_NEAR(testing_support::aWeightTransferGainDb(100, 44100), -19.2, 0.1);
    EXPECT_NEAR(testing_support::aWeightTransferGainDb(1000, 44100), -0.05, 0.05);
    EXPECT_NEAR(testing_support::aWeightTransferGainDb(4000, 44100), 0.96, 0.05);
    constexpr float kAmplitude = 0.5f;
    constexpr int kRate = AudioLevels::kCaptureRate;
    for (const double hz : {31.5, 50.0, 100.0, 250.0, 1000.0, 4000.0, 10000.0, 16000.0}) {
        const double spread = testing_support::sineWindowSpread(hz, kRate, 2048);
        const double centre = 20 * std::log10(double(kAmplitude) / std::numbers::sqrt2 / 0.1) +
                              testing_support::aWeightTransferGainDb(hz, kRate);
        const double low = centre + 10 * std::log10(1 - spread) - 0.05;
        const double high = centre + 10 * std::log10(1 + spread) + 0.05;
        for (const float frame : {1.0f / 60, 1.0f / 64, 0.007f, 0.0333f, 0.1f}) {
            MeterScreen screen(mic(MicrophoneInput::Kind::Sine, float(hz), kAmplitude));
            screen.audio.world.step(2.0f);  // the filter settles
            for (int refresh = 0; refresh < 6; ++refresh) {
                screen.meter->counter = 0;
                float elapsed = 0;
                while (!(elapsed > AudioLevels::kRefreshSeconds)) {
                    screen.audio.world.step(frame);
                    elapsed += frame;
                }
                const float shown = screen.meter->splValue;
                EXPECT_GE(shown, low) << hz << " Hz, frames of " << frame << " s";
                EXPECT_LE(shown, high) << hz << " Hz, frames of " << frame << " s";
            }
        }
        std::printf("%g Hz: gain %.2f dB, reading %.2f dB (window spread %.2f .. +%.2f dB)\n", hz,
                    testing_support::aWeightTransferGainDb(hz, kRate), centre,
                    10 * std::log10(1 - spread), 10 * std::log10(1 + spread));
    }
}

// Calibrated, the reading is the A-weighted level in dB SPL: within 0.5 dB of the sound level
// meter's LAS, with the same offset, on the same steady sine.
TEST(AudioLevelsTest, ACalibratedReadingFollowsTheSoundLevelMeter) {
    constexpr double kOffset = 103.2;
    for (const float hz : {100.0f, 1000.0f, 4000.0f}) {
        MeterScreen screen(mic(MicrophoneInput::Kind::Sine, hz, 0.3f), 48000, kOffset);
        screen.audio.frames(160);
        ASSERT_TRUE(screen.meter->calibrationOffset);

        meter::MeterSettings settings;
        settings.calibrationOffset = kOffset;
        meter::SoundLevelMeter slm(settings);
        std::vector<float> sine(std::size_t(3 * settings.sampleRate));
        for (std::size_t n = 0; n < sine.size(); ++n)
            sine[n] = 0.3f * float(std::sin(2 * std::numbers::pi * double(hz) * double(n) / 48000));
        slm.process(sine);
        const double las = slm.levels(meter::Weighting::A).slow;
        EXPECT_NEAR(screen.meter->splValue, las, 0.5) << hz << " Hz";
        EXPECT_EQ(screen.reading->text.rfind("dB SPL ", 0), 0u) << screen.reading->text;
    }
}

// Nothing captured: no figure.
TEST(AudioLevelsTest, WithoutAMicrophoneTheReadingSaysThereIsNoSignal) {
    for (auto kind : {MicrophoneInput::Kind::None, MicrophoneInput::Kind::Silence}) {
        MeterScreen screen(mic(kind));
        screen.audio.frames(40);
        EXPECT_EQ(screen.reading->text, "dB --.-");
    }
}

}  // namespace
}  // namespace stagehand::testing
