// The mixer: group volume and exposed parameters change the output by the expected decibels, the
// equaliser's gain at its centre and far from it, the compressor's static curve, and layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/mixer_layout.h"
#include "engine/audio/realtime/compressor.h"
#include "engine/resources/resources.h"
#include "offline_audio.h"

namespace stagehand::testing {
namespace {

using realtime::GroupParameter;

// Master with one channel group "CH", exposing its volume as "Level".
MixerLayout channelLayout(float channelVolumeDb = 0) {
    MixerLayout layout = plainMixerLayout();
    MixerGroupLayout ch{"CH", 0, false, defaultGroupValues()};
    ch.values[std::size_t(GroupParameter::Volume)] = channelVolumeDb;
    layout.groups.push_back(ch);
    layout.exposed.push_back({"Level", 1, GroupParameter::Volume});
    layout.exposed.push_back({"MidGain", 1, GroupParameter::MidGain});
    return layout;
}

// RMS of the last 0.25 s of the left output after `seconds` of a looping source.
double settledRms(OfflineAudio& audio, int frames = 32) {
    audio.frames(frames);
    return rms(audio.output(12000));
}

TEST(Mixer, GroupVolumeChangesTheOutputByItsDecibels) {
    for (float db : {0.0f, -6.0f, -20.0f, 6.0f}) {
        OfflineAudio audio;
        audio.system->useMixer(channelLayout(db));
        audio.looping(constantClip(0.25f, 48000), "CH");
        EXPECT_NEAR(decibels(settledRms(audio) / 0.25), db, 0.01) << db;
    }
}

TEST(Mixer, BottomOfTheVolumeRangeIsSilence) {
    OfflineAudio audio;
    audio.system->useMixer(channelLayout(-80));
    audio.looping(constantClip(0.25f, 48000), "CH");
    EXPECT_EQ(settledRms(audio), 0.0);
}

// A constant 0.25 looping into the channel group at 0 dB.
class ChannelMixer : public ::testing::Test {
  protected:
    ChannelMixer() {
        audio.system->useMixer(channelLayout());
        audio.looping(constantClip(0.25f, 48000), "CH");
    }
    OfflineAudio audio;
    Mixer& mixer = audio.system->mixer();
};

TEST_F(ChannelMixer, ExposedParameterChangesTheOutputAndReadsBack) {
    const double before = settledRms(audio);
    EXPECT_TRUE(mixer.setParameter("Level", -12.0f));
    EXPECT_EQ(mixer.parameter("Level"), -12.0f);
    EXPECT_NEAR(decibels(settledRms(audio) / before), -12.0, 0.01);

    // Out of range: clamped to the top of the range.
    EXPECT_TRUE(mixer.setParameter("Level", 22.72f));
    EXPECT_EQ(mixer.parameter("Level"), 20.0f);
}

TEST_F(ChannelMixer, UnknownParameterNameChangesNothing) {
    const double before = settledRms(audio);
    EXPECT_FALSE(mixer.setParameter("CH9Volume", -40.0f));
    EXPECT_FALSE(mixer.setParameter("level", -40.0f));  // names are case-sensitive
    EXPECT_FALSE(mixer.parameter("CH9Volume").has_value());
    EXPECT_TRUE(mixer.setParameter("Level", std::nanf("")));  // the name exists; value refused
    EXPECT_TRUE(audio.logs.contains("NaN"));
    EXPECT_EQ(mixer.parameter("Level"), 0.0f);
    EXPECT_EQ(settledRms(audio), before);
}

TEST_F(ChannelMixer, ParameterChangesGlideWithoutAClick) {
    audio.frames(2);
    mixer.setParameter("Level", -40.0f);
    audio.frames(1);
    const auto out = audio.output(kFrameSamples);
    for (std::size_t i = 1; i < out.size(); ++i) ASSERT_LT(std::fabs(out[i] - out[i - 1]), 0.01f);
}

struct EqCase {
    GroupParameter band;
    float gainDb;
    double frequency;  // of the test sine
    double expectedDb;
    double tolerance;
};

TEST(Mixer, EqualiserGainAtItsCentreAndFarAway) {
    // Bands at 100 Hz (low shelf), 1 kHz (peak, Q 0.7) and 8 kHz (high shelf).
    const EqCase cases[] = {
        {GroupParameter::MidGain, 6, 1000, 6, 0.05},    // the peak's centre
        {GroupParameter::MidGain, -9, 1000, -9, 0.05},  // a cut
        {GroupParameter::MidGain, 6, 30, 0, 0.1},       // far below
        {GroupParameter::MidGain, 6, 20000, 0, 0.3},    // far above
        {GroupParameter::LowGain, 6, 100, 3, 0.05},     // a shelf is half way at its frequency
        {GroupParameter::LowGain, 6, 20, 6, 0.3},       // and full well below it
        {GroupParameter::LowGain, 6, 5000, 0, 0.05},
        {GroupParameter::HighGain, -6, 8000, -3, 0.05},
        {GroupParameter::HighGain, -6, 22000, -6, 0.3},
        {GroupParameter::HighGain, -6, 200, 0, 0.05},
    };
    for (const EqCase& k : cases) {
        SCOPED_TRACE(::testing::Message() << realtime::info(k.band).name << " " << k.gainDb
                                          << " dB at " << k.frequency << " Hz");
        OfflineAudio audio;
        MixerLayout layout = channelLayout();
        layout.groups[1].values[std::size_t(k.band)] = k.gainDb;
        audio.system->useMixer(layout);
        auto& s = audio.source(sineClip(k.frequency, 0.25f, 48000), "CH");
        s.setPan(-1);  // the whole sine on the left
        s.setLoop(true);
        s.play();
        const double level = settledRms(audio, 64);
        EXPECT_NEAR(decibels(level / (0.25 / std::sqrt(2.0))), k.expectedDb, k.tolerance);
    }
}

struct CurveCase {
    float inputDb, thresholdDb, ratio, makeUpDb;
    float volumeDb = 0;  // the group's volume, after the compressor
};

TEST(Mixer, CompressorStaticCurve) {
    const CurveCase cases[] = {
        {-6, -12, 4, 0},      // 6 dB over: 1.5 dB over
        {-6, -12, 4, 3},      // the same, with make-up
        {-20, -12, 4, 3},     // under the threshold: only the make-up
        {-3, -24, 2, 0},      // 21 over at 2:1
        {-12, -12, 10, 6},    // at the threshold
        {-1, -30, 50, 0},     // nearly a limiter
        {-6, -12, 4, 3, -6},  // compressed, then the volume
        {-20, -12, 4, 3, 4},  // under the threshold, then the volume
    };
    for (const CurveCase& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "in " << k.inputDb << " dB, threshold " << k.thresholdDb << ", ratio "
                     << k.ratio << ", make-up " << k.makeUpDb << ", volume " << k.volumeDb);
        OfflineAudio audio;
        MixerLayout layout = channelLayout(k.volumeDb);
        auto& v = layout.groups[1].values;
        v[std::size_t(GroupParameter::CompThreshold)] = k.thresholdDb;
        v[std::size_t(GroupParameter::CompRatio)] = k.ratio;
        v[std::size_t(GroupParameter::CompMakeUpGain)] = k.makeUpDb;
        audio.system->useMixer(layout);
        // A steady level (a constant) is what the static curve describes.
        const float level = std::pow(10.0f, k.inputDb / 20.0f);
        audio.looping(constantClip(level, 48000), "CH");
        audio.frames(64);
        const double outDb = decibels(double(std::fabs(audio.output(1)[0])));
        const float over = std::max(k.inputDb - k.thresholdDb, 0.0f);
        const double expected =
            double(std::min(k.inputDb, k.thresholdDb) + over / k.ratio + k.makeUpDb);
        EXPECT_NEAR(outDb, expected + double(k.volumeDb), 0.01);
        realtime::CompressorSettings settings{k.thresholdDb, k.ratio, 10, 100, k.makeUpDb};
        EXPECT_NEAR(realtime::compressorOutputDb(k.inputDb, settings), expected, 1e-4);
    }
}

TEST(Mixer, CompressorCurveHoldsForASine) {
    OfflineAudio audio;
    MixerLayout layout = channelLayout();
    auto& v = layout.groups[1].values;
    v[std::size_t(GroupParameter::CompThreshold)] = -20;
    v[std::size_t(GroupParameter::CompRatio)] = 4;
    v[std::size_t(GroupParameter::CompRelease)] = 200;
    audio.system->useMixer(layout);
    auto& s = audio.source(sineClip(1000, 0.5f, 48000), "CH");  // peak -6 dB
    s.setPan(-1);
    s.setLoop(true);
    s.play();
    const double outPeakDb = decibels(settledRms(audio, 64) * std::sqrt(2.0));
    EXPECT_NEAR(outPeakDb, -20 + 14.0 / 4, 0.5);
}

// A group that nothing plays into is left out of a block's render; that must not change a sample,
// also while its filters still ring after its source has moved to another group. The same render
// runs with and without a silent source that keeps the group busy in every block.
TEST(Mixer, AGroupLeftSilentChangesNoSampleAndItsFilterTailPlaysOut) {
    std::vector<float> outputs[2];
    for (bool keptBusy : {false, true}) {
        OfflineAudio audio;
        MixerLayout layout = plainMixerLayout();
        MixerGroupLayout ch{"CH", 0, true, defaultGroupValues()};
        ch.values[std::size_t(GroupParameter::MidGain)] = 12;
        ch.values[std::size_t(GroupParameter::MidFrequency)] = 1000;
        ch.values[std::size_t(GroupParameter::MidQ)] = 8;
        ch.values[std::size_t(GroupParameter::CompRatio)] = 4;
        ch.values[std::size_t(GroupParameter::CompThreshold)] = -20;
        ch.values[std::size_t(GroupParameter::CompMakeUpGain)] = 6;
        layout.groups.push_back(ch);
        audio.system->useMixer(layout);
        if (keptBusy) audio.looping(constantClip(0.0f, 4800), "CH");
        SoundSource& tone = audio.looping(sineClip(1000, 0.5f, 4800, 2), "CH");
        audio.frames(8);
        tone.setOutputGroup("");  // straight into the master from now on
        audio.frames(24);
        outputs[keptBusy] = audio.output(24000);
    }
    EXPECT_GT(rms(outputs[0]), 0.1);
    for (std::size_t i = 0; i < outputs[0].size(); ++i)
        ASSERT_EQ(outputs[0][i], outputs[1][i]) << "sample " << i;
}

TEST(Mixer, SourcesOfAnUnknownGroupPlayIntoTheMaster) {
    OfflineAudio audio;
    audio.system->useMixer(channelLayout(-80));
    auto& s = audio.source(constantClip(0.25f, 48000), "Nowhere");
    EXPECT_TRUE(audio.logs.contains("has no group 'Nowhere'"));
    s.setLoop(true);
    s.play();
    EXPECT_NEAR(settledRms(audio), 0.25, 1e-6);
}

TEST(Mixer, ReplacingTheLayoutKeepsSourcesInTheirGroups) {
    OfflineAudio audio;
    audio.looping(constantClip(0.25f, 48000), "CH");
    audio.frames(2);
    Mixer& kept = audio.system->mixer();
    audio.system->useMixer(channelLayout(-6));
    EXPECT_NEAR(decibels(settledRms(audio) / 0.25), -6, 0.01);
    // A reference taken before stays the mixer (knobs may keep one).
    EXPECT_EQ(&kept, &audio.system->mixer());
    EXPECT_TRUE(kept.setParameter("Level", -12));
    EXPECT_NEAR(decibels(settledRms(audio) / 0.25), -12, 0.01);
}

TEST(MixerLayout, TrainerLayoutHasTheChannelsAndTheirParameters) {
    resources::setRoot(STAGEHAND_RESOURCE_DIR);
    OfflineAudio audio;
    ASSERT_TRUE(audio.system->loadMixer("Mixers/Trainer"));
    Mixer& mixer = audio.system->mixer();
    for (std::string group : {"Master", "CH1", "CH2", "CH3", "Monitor"})
        EXPECT_GE(mixer.groupIndex(group), 0) << group;
    for (int n = 1; n <= 3; ++n) {
        const std::string ch = "CH" + std::to_string(n);
        EXPECT_EQ(mixer.groupParameter(ch, GroupParameter::Volume), 0.0f);
        for (std::string suffix : {"Volume", "EQLow", "EQMid", "EQHigh", "CompThresh", "CompGain"})
            EXPECT_TRUE(mixer.parameter(ch + suffix).has_value()) << ch + suffix;
    }
    // The microphone's monitor is silent by default, so the meter hears no feedback.
    EXPECT_EQ(mixer.groupParameter("Monitor", GroupParameter::Volume), -80.0f);
    auto& mic = audio.looping(constantClip(0.5f, 48000), "Monitor");
    audio.frames(4);
    EXPECT_EQ(rms(audio.output(kFrameSamples)), 0.0);
    std::vector<float> own(16);
    mic.outputSamples(own, 0);
    EXPECT_EQ(own[15], 0.5f);  // the source itself still plays
}

TEST(MixerLayout, ProblemsAreLoggedAndTheRestKept) {
    LogCapture logs;
    EXPECT_FALSE(parseMixerLayout("not json", "Bad").has_value());
    EXPECT_FALSE(parseMixerLayout(R"({"groups": []})", "Empty").has_value());
    EXPECT_TRUE(logs.contains("has no groups"));

    const auto layout = parseMixerLayout(R"({
        "name": "Odd",
        "groups": [ { "name": "Master" },
                    { "name": "A", "parent": "Later", "volume": 50,
                      "compressor": { "ratio": "high" } },
                    { "name": "Later", "parent": "Master" },
                    { "name": "A" },
                    { "volume": 0 } ],
        "exposed": [ { "name": "AVol", "group": "A", "parameter": "volume" },
                     { "name": "AVol", "group": "A", "parameter": "eq.midGain" },
                     { "name": "Bad", "group": "A", "parameter": "wobble" },
                     { "name": "Gone", "group": "Nope", "parameter": "volume" } ] })",
                                         "Odd");
    ASSERT_TRUE(layout.has_value());
    ASSERT_EQ(layout->groups.size(), 3u);
    EXPECT_EQ(layout->groups[1].parent, 0);  // its parent came later: into the master
    EXPECT_EQ(layout->groups[1].values[std::size_t(GroupParameter::Volume)], 20.0f);  // clamped
    EXPECT_EQ(layout->groups[1].values[std::size_t(GroupParameter::CompRatio)], 1.0f);
    ASSERT_EQ(layout->exposed.size(), 1u);
    EXPECT_EQ(layout->exposed[0].parameter, GroupParameter::Volume);
    for (const char* text :
         {"not a group listed before it", "clamped", "is a string, not a finite number",
          "listed twice", "without a name", "does not name"})
        EXPECT_TRUE(logs.contains(text)) << text;
}

TEST(MixerLayout, MistypedMembersAreLoggedAndTheLayoutStillLoads) {
    // Each layout: which member is wrong, and what the warning says about it.
    struct Case {
        const char* json;
        const char* says;
        std::size_t groups;
    };
    const Case cases[] = {
        {R"({"name": 5, "groups": [{"name": "M"}]})",
         "member 'name' is the integer 5, not a string", 1},
        {R"({"groups": [{"name": "M"}, {"name": "A", "parent": {}}]})",
         "group A: member 'parent' is an object, not a string; using ''", 2},
        {R"({"groups": [{"name": "M"}, {"name": 7}]})", "member 'name' is the integer 7", 1},
        {R"({"groups": [{"name": "M"}], "exposed": [{"name": null, "group": "M",
             "parameter": "volume"}]})",
         "member 'name' is null, not a string", 1},
        {R"({"groups": [{"name": "M", "volume": 1e300}]})", "volume 1e+300 is outside", 1},
        {R"({"groups": [{"name": "M", "highPass": {"on": "yes"}}]})",
         "group M, highPass: member 'on' is a string, not true or false; using false", 1},
        {R"({"groups": {"name": "M"}})", "member 'groups' is an object, not an array", 0},
        {R"({"groups": [{"name": "M"}], "exposed": "all"})",
         "member 'exposed' is a string, not an array; ignored", 1},
    };
    for (const Case& c : cases) {
        LogCapture logs;
        const auto layout = parseMixerLayout(c.json, "Mixers/Typed");
        EXPECT_EQ(layout ? layout->groups.size() : 0u, c.groups) << c.json;
        EXPECT_TRUE(logs.contains(c.says)) << c.json;
        EXPECT_TRUE(logs.contains("Mixer layout Mixers/Typed")) << c.json;
    }
}

TEST(MixerLayout, MissingLayoutKeepsTheCurrentMixer) {
    resources::setRoot(STAGEHAND_RESOURCE_DIR);
    OfflineAudio audio;
    EXPECT_FALSE(audio.system->loadMixer("Mixers/NoSuchLayout"));
    EXPECT_TRUE(audio.logs.contains("Error Reading: Mixers/NoSuchLayout"));
    EXPECT_EQ(audio.system->mixer().name(), "Plain");
}

}  // namespace
}  // namespace stagehand::testing
