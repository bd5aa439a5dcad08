// The microphone level meter: its refresh timing, figures and reference, the microphone check and
// its hint, and a reading through the real audio system (offline device) against a float model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "a_weight_recipe.h"
#include "app/meter/audio_levels.h"
#include "app/navigation/message.h"
#include "app/spectrum/spectrum_filter.h"
#include "engine/audio/realtime/band_limited_kernel.h"
#include "engine/platform/app_settings_page.h"
#include "engine/render/text/number_format.h"
#include "engine/resources/resources.h"
#include "engine/ui/label.h"
#include "offline_audio.h"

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
    explicit MeterScreen(MicrophoneInput mic, int rate = 48000) : audio(mic, rate) {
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
    // Weighted for the rate of what it filters: the output's.
    EXPECT_EQ(screen.meter->aWeight.coefficients().w4, 0.817f);
    screen.meter->SetSpectrumSensitivity(3.5f);
    EXPECT_EQ(screen.filter->scale, 3.5f);

    // The source plays the microphone; the speakers stay silent.
    screen.audio.frames(30);
    std::vector<float> played(512);
    screen.source->outputSamples(played, 0);
    EXPECT_NEAR(rms(played), 0.5 / std::numbers::sqrt2, 0.01);
    EXPECT_EQ(rms(screen.audio.output(4 * kFrameSamples)), 0.0);
}

TEST(AudioLevelsTest, AnOutputRateWithoutWeightingFallsBackToTheCaptureRate) {
    for (int rate : {44100, 96000, 32000}) {
        MeterScreen screen(mic(MicrophoneInput::Kind::Silence), rate);
        screen.audio.frames(1);
        const float expected = rate == 32000 ? 0.846f : rate == 44100 ? 0.846f : 0.555f;
        EXPECT_EQ(screen.meter->aWeight.coefficients().w4, expected) << rate;
        EXPECT_EQ(screen.audio.logs.contains("no A-weighting for 32000 Hz"), rate == 32000);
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

TEST(AudioLevelsTest, FiguresFollowTenTimesTheLogOfTheRmsOverTheReference) {
    MeterScreen screen(mic(MicrophoneInput::Kind::Silence));
    AudioLevels& m = *screen.meter;
    struct Case {
        std::vector<float> buffer;
        float rms;
        const char* shown;
    };
    const Case cases[] = {
        {std::vector<float>(2048, 0.5f), 0.5f, "dB SPL 7.0"},
        {std::vector<float>(2048, -0.01f), 0.01f, "dB SPL -10.0"},
        {std::vector<float>(64, 1.0f), 1.0f, "dB SPL 10.0"},
        {{0.3f, -0.4f}, std::sqrt(0.125f), "dB SPL 5.5"},
    };
    for (const Case& c : cases) {
        const float db = m.ComputeDB(c.buffer, 0, std::int32_t(c.buffer.size()));
        // The squares add up in single precision.
        EXPECT_NEAR(m.rmsValue, c.rms, 1e-5f * c.rms);
        EXPECT_NEAR(db, 10.0f * std::log10(c.rms / 0.1f), 1e-4f);
        EXPECT_EQ(AudioLevels::readingText(db), c.shown);
    }
    setDecimalSeparator(',');
    EXPECT_EQ(AudioLevels::readingText(6.99f), "dB SPL 7,0");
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

// The check runs on check time; what is heard is decided from the samples before weighting. The
// source is handed a clip of its own after the first frame, so what it plays from the second
// frame on is known: a measurement in frame k sees what frames up to k − 1 rendered.
TEST(AudioLevelsTest, TheMicrophoneCheckShowsTheHintOnceWhenNothingIsHeardInTwoSeconds) {
    struct Case {
        const char* what;
        float soundFrom;  // seconds into the clip where it turns non-zero; < 0: never
        std::vector<float> frames;
        bool ready, hint;
    };
    const Case cases[] = {
        {"heard at once", 0.0f, {1.0f, 1.0f, 0.5f}, true, false},
        // Heard by the measurement of the very frame in which check time passes 2 s.
        {"heard in the last frame", 0.99f, {1.0f, 1.0f, 0.5f}, true, false},
        {"heard too late", 1.2f, {1.0f, 1.0f, 0.5f, 0.5f}, false, true},
        {"exactly 2 s is not yet late", -1.0f, {1.0f, 1.0f}, false, false},
        {"zeros only", -1.0f, {1.0f, 1.0f, 0.5f, 0.5f}, false, true},
    };
    for (const Case& c : cases) {
        int opened = 0;
        auto previous =
            platform::useAppSettingsPage(std::make_unique<CountingSettingsPage>(opened));
        {
            MeterScreen screen(mic(MicrophoneInput::Kind::Silence));
            std::vector<float> clip(2 * 48000, 0.0f);
            if (c.soundFrom >= 0)
                for (std::size_t i = std::size_t(c.soundFrom * 48000); i < clip.size(); ++i)
                    clip[i] = 0.25f;
            for (std::size_t i = 0; i < c.frames.size(); ++i) {
                if (i == 1) {
                    screen.source->setClip(
                        std::make_shared<SoundClip>("test", std::move(clip), 1, 48000));
                    screen.source->play();
                }
                screen.audio.world.step(c.frames[i]);
            }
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

// An independent model: the filter written from its recipe, its coefficients from their formula,
// run at the output rate over the windows the meter reads of an ideal sine (the newest 2048
// samples before each refreshing frame, the state carried from one window to the next), then the
// figure of the last window in doubles. The sine is heard `lag` output samples late (the
// resampler's lag when the capture's rate is not the output's).
double modelReading(double hz, float amplitude, int rate, const std::vector<std::size_t>& ends,
                    double lag) {
    const auto corner = [rate](float f) {
        const float a = f / float(rate);
        return std::pair{(6.2831855f * a) * float(1.0 - 3.0 * double(a)),
                         2.0f / (2.0f - 6.2831855f * a)};
    };
    const auto [w1, k1] = corner(20.599f);
    const auto [w2, k2] = corner(107.652f);
    const auto [w3, k3] = corner(737.862f);
    const float w4 = rate == 48000 ? 0.817f : 0.846f;
    testing_support::AWeightSequentialRecipe model(
        {w1, w2, w3, w4, k3 * (k2 * (k1 * (k1 * 1.2502f)))});
    std::vector<float> window(2048);
    for (std::size_t end : ends) {
        for (std::size_t i = 0; i < window.size(); ++i) {
            const double n = double(end - window.size() + i) - lag;
            window[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * n / rate));
        }
        model.process(window);
    }
    double sum = 0;
    for (float x : window) sum += double(x) * double(x);
    return 10.0 * std::log10(std::sqrt(sum / double(window.size())) / 0.1);
}

// At 44100 Hz the capture plays frame for frame; at 48000 Hz it is resampled, flat in the pass
// band but a few clip frames late, which moves the windows' phase (and so the low-frequency
// figure, whose filter state carries over from one window to the next). Either way the meter
// must give the model's figure and digit.
TEST(AudioLevelsTest, TheReadingOfAGeneratedSineFollowsTheModel) {
    struct Case {
        float hz;
        int rate;
        double bound;
    };
    const Case cases[] = {
        {1000, 44100, 0.001}, {100, 44100, 0.001}, {4000, 44100, 0.001},
        {1000, 48000, 0.001}, {100, 48000, 0.001}, {4000, 48000, 0.001},
    };
    for (const Case& c : cases) {
        MeterScreen screen(mic(MicrophoneInput::Kind::Sine, c.hz, 0.5f), c.rate);
        // Frames of 1/64 s: the counter passes 0.3 s every 20th frame, which reads what the
        // frames before it rendered.
        std::vector<std::size_t> ends;
        for (int frame = 20; frame <= 120; frame += 20)
            ends.push_back(std::size_t(std::int64_t(frame - 1) * c.rate / 64));
        screen.audio.frames(128);
        const double lag = c.rate == 44100 ? 0.0
                                           : realtime::BandLimitedKernel::reach(44100, c.rate) *
                                                 double(c.rate) / 44100;
        const double expected = modelReading(double(c.hz), 0.5f, c.rate, ends, lag);
        const float shown = screen.meter->splValue;
        EXPECT_NEAR(shown, expected, c.bound) << c.hz << " Hz at " << c.rate;
        std::printf("%g Hz at %d Hz: model %.4f, meter %.4f, shown \"%s\"\n", double(c.hz), c.rate,
                    expected, double(shown), screen.reading->text.c_str());
        EXPECT_EQ(screen.reading->text, AudioLevels::readingText(shown));
        EXPECT_EQ(screen.reading->text, AudioLevels::readingText(float(expected)));
        EXPECT_TRUE(AudioLevels::micReady);
        EXPECT_FALSE(screen.hintPanel->activeSelf());
    }
}

}  // namespace
}  // namespace stagehand::testing
