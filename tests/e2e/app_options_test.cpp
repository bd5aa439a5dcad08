// Tests of the stagehand binary's command line.
#include "desktop/app_options.h"

#include <gtest/gtest.h>

namespace stagehand {
namespace {

std::optional<AppOptions> parse(std::vector<std::string> args, std::string* error = nullptr) {
    return parseAppOptions(args, error);
}

TEST(AppOptions, DefaultsAreAPortraitDesktopWindow) {
    const auto o = parse({});
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->headless);
    EXPECT_EQ(o->width, 540);
    EXPECT_EQ(o->height, 960);
    EXPECT_EQ(o->device, DeviceType::Desktop);
    EXPECT_EQ(o->frames, 0);
    EXPECT_TRUE(o->script.empty());
}

TEST(AppOptions, ReadsEveryOption) {
    const auto o =
        parse({"--headless", "--frames", "30", "--size", "800x600", "--device", "handheld",
               "--script", "a.txt", "--out", "shots", "--log", "run.log", "--samples", "0"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->samples, 0);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 30);
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    EXPECT_EQ(o->device, DeviceType::Handheld);
    EXPECT_EQ(o->script, "a.txt");
    EXPECT_EQ(o->outDir, "shots");
    EXPECT_EQ(o->logFile, "run.log");
}

TEST(AppOptions, MicrophoneOptionsPassThroughInOrder) {
    const auto o =
        parse({"--mic", "sine:440:0.5", "--headless", "--audio=null", "--audio-rate", "44100"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->audioArguments, (std::vector<std::string>{"--mic", "sine:440:0.5", "--audio=null",
                                                           "--audio-rate", "44100"}));
    EXPECT_TRUE(o->headless);
}

TEST(AppOptions, RefusesBadValuesWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    for (const Case& c :
         {Case{{"--frames", "0"}, "--frames"}, Case{{"--frames", "x"}, "--frames"},
          Case{{"--size", "540"}, "--size"}, Case{{"--size", "0x10"}, "--size"},
          Case{{"--device", "phone"}, "--device"}, Case{{"--script"}, "--script"},
          Case{{"--samples", "17"}, "--samples"}, Case{{"--samples", "-1"}, "--samples"},
          Case{{"--fast"}, "unknown option"},
          Case{{"--audio-volume", "11"}, "unknown option '--audio-volume'"},
          Case{{"--microphone", "x"}, "unknown option '--microphone'"},
          Case{{"--mic"}, "--mic needs a value"},
          Case{{"--audio", "--headless"}, "--audio needs a value"},
          // A sound output or microphone that cannot be had.
          Case{{"--mic", "bogus:1"}, "--mic bogus:1: unknown kind"},
          Case{{"--mic=sine:0:0.5"}, "--mic sine:0:0.5: needs a frequency"},
          Case{{"--mic", "noise:2"}, "--mic noise:2: the amplitude"},
          Case{{"--mic", "file:/nonexistent.wav"}, "--mic file:/nonexistent.wav: the file cannot"},
          Case{{"--mic", "file:/tmp"}, "a folder, not a regular file"},
          Case{{"--audio", "cassette"}, "--audio cassette: unknown output"},
          Case{{"--audio-rate", "5"}, "--audio-rate 5: not a rate"},
          Case{{"--audio-buffer=1"}, "--audio-buffer 1: not a frame count"}}) {
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(AppOptions, TheUsageNamesTheCommandsAndTheHeadlessMicrophone) {
    const std::string usage = appUsage();
    for (const char* words : {"stagehand measure", "stagehand selftest", "stagehand profile record",
                              "silence headless"})
        EXPECT_NE(usage.find(words), std::string::npos) << words;
}

}  // namespace
}  // namespace stagehand
