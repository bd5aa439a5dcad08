// The desktop audio start-up with SDL2 playback and capture and the null devices, with SDL's dummy
// and disk drivers (no sound hardware needed). Each test runs in its own process, so each sets its
// driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "backends/sdl2/audio/sdl_capture.h"
#include "backends/sdl2/audio/sdl_playback_device.h"
#include "desktop/backends/audio_startup.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/resources/resources.h"
#include "tests/support/temp_folder.h"

namespace stagehand {
namespace {

// Waits until the condition holds; fails the test after 30 s.
template <class Condition>
bool eventually(Condition condition) {
    // One deadline covers the whole wait, on a clock that does not jump when the system time is
    // changed. On timeout the result is false, which the caller's EXPECT_TRUE turns into a
    // failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tried before the deadline is looked at, so one that holds already returns
    // at once. It runs again in each round, and callers rely on that to step the world from inside
    // it.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

std::shared_ptr<SoundClip> counting(std::size_t frames) {
    std::vector<float> s(frames * 2);
    // Frame i holds (i + 1) / 65536 in both channels. A float stores these values exactly, so they
    // can be compared with ==, and none is zero, so they stand out from silence. The clips here
    // stay below full scale: 48000 / 65536 is about 0.73.
    for (std::size_t i = 0; i < frames; ++i) s[2 * i] = s[2 * i + 1] = float(i + 1) / 65536.0f;
    return std::make_shared<SoundClip>("counting", std::move(s), 2, 48000);
}

AudioOptions speakers() {
    AudioOptions o;
    // Without a layout name the tests need no resource folder; the last test keeps the default to
    // check the loading.
    o.mixerLayout.clear();
    return o;
}

TEST(AudioStartup, PlaysOnItsOwnThreadAndTheListenerHearsIt) {
    // Set before startAudio(), as SDL reads the variable when its audio is started. The final 1
    // replaces a value inherited from the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogCapture logs;
    World world;
    AudioSystem& system = startAudio(world, speakers());
    ASSERT_TRUE(system.running());
    // The device asks for sound on its own thread, not in step with the world, which is why the
    // checks below wait instead of counting steps.
    EXPECT_FALSE(system.device().frameDriven());
    EXPECT_NE(system.deviceDescription().find("SDL2 dummy"), std::string::npos);
    EXPECT_TRUE(logs.contains("Audio output: SDL2 dummy"));

    auto& s = world.createObject("S").add<SoundSource>();
    s.setClip(counting(48000));
    // The clip lasts one second; looping keeps it playing however long the wait takes.
    s.setLoop(true);
    s.play();
    std::vector<float> last(1);
    EXPECT_TRUE(eventually([&] {
        world.step(0.01f);
        system.listener().outputSamples(last, 0);
        // The clip holds no zero sample, so a value other than 0 means the listener hears it.
        return last[0] != 0.0f;
    }));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(eventually([&] { return s.position() > 0; }));
}

TEST(AudioStartup, WhatIsPlayedReachesTheDriver) {
    const testing::TempFolder fileFolder("sdl_out");
    const auto file = fileFolder / "sdl_out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.string().c_str(), 1);
    // No pause between writes, so the file fills faster than real time.
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    {
        // The world lives in an inner scope so that the audio system is gone, and the output with
        // it, before the file is read.
        World world;
        AudioSystem& system = startAudio(world, speakers());
        ASSERT_TRUE(system.running());
        auto& s = world.createObject("S").add<SoundSource>();
        s.setClip(counting(4800));
        s.play();
        EXPECT_TRUE(eventually([&] {
            world.step(0.01f);
            return !s.isPlaying();
        }));
    }
    // The file holds the clip, frame after frame, somewhere after the silence before play.
    std::vector<float> samples(std::filesystem::file_size(file) / sizeof(float));
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(samples.data()),
            std::streamsize(samples.size() * sizeof(float)));
    // Skips the silence written before play(). The clip's first sample is 1 / 65536, not 0, so the
    // search stops exactly on its first frame.
    std::size_t start = 0;
    while (start < samples.size() && samples[start] == 0.0f) ++start;
    // The clip takes 4800 * 2 = 9600 floats from start; the check keeps the loop below inside the
    // vector.
    ASSERT_LT(start + 4800 * 2, samples.size());
    for (std::size_t i = 0; i < 4800; ++i) {
        // Compared exactly: a gain, a resampling or a lost buffer on the way to the driver would
        // show here.
        ASSERT_EQ(samples[start + 2 * i], float(i + 1) / 65536.0f) << i;
        ASSERT_EQ(samples[start + 2 * i + 1], float(i + 1) / 65536.0f) << i;
    }
}

TEST(AudioStartup, WithoutASoundDeviceTheAppRunsOnTheNullDevice) {
    // SDL has no driver of this name, so opening the output fails and start-up has to fall back.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture logs;
    World world;
    AudioSystem& system = startAudio(world, speakers());
    EXPECT_TRUE(system.running());
    // The null device moves on with world.step(), so the test can count steps instead of waiting.
    EXPECT_TRUE(system.device().frameDriven());
    EXPECT_NE(system.deviceDescription().find("null"), std::string::npos);
    EXPECT_TRUE(logs.contains("using the null device"));
    auto& s = world.createObject("S").add<SoundSource>();
    s.setClip(counting(4800));
    s.play();
    // 20 steps of 0.01 s are 0.2 s, twice the length of the clip: 4800 / 48000 = 0.1 s.
    for (int i = 0; i < 20; ++i) world.step(0.01f);
    EXPECT_FALSE(s.isPlaying());  // it played through, unheard
}

TEST(AudioStartup, SoundOutputIsThereWithADriverAServerOrACardAndNotWithout) {
    const testing::TempFolder folder("sound-output");
    const auto devices = folder / "snd", runtime = folder / "run";
    std::filesystem::create_directories(devices);
    std::filesystem::create_directories(runtime / "pulse");
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string, because the pointer from getenv() may stop being valid once the
    // environment is changed.
    const std::string kept = driver ? driver : "";
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("PULSE_SERVER");
    const char* runtimeBefore = std::getenv("XDG_RUNTIME_DIR");
    const std::string keptRuntime = runtimeBefore ? runtimeBefore : "";
    // Points the search for a sound server at the test's own folder, so one running on the machine
    // does not count.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_FALSE(soundOutputAvailable(devices)) << "nothing at all";
    std::ofstream(devices / "controlC0").put('x');
    EXPECT_FALSE(soundOutputAvailable(devices)) << "a control device plays nothing";
    // In ALSA's device names the final p stands for playback.
    std::ofstream(devices / "pcmC0D0p").put('x');
    EXPECT_TRUE(soundOutputAvailable(devices)) << "a card";
    // Removed before the next source is tried, so that each positive answer has a single cause.
    std::filesystem::remove(devices / "pcmC0D0p");
    std::ofstream(runtime / "pulse" / "native").put('x');
    EXPECT_TRUE(soundOutputAvailable(devices)) << "a sound server";
    std::filesystem::remove(runtime / "pulse" / "native");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(soundOutputAvailable(devices)) << "a driver chosen by hand";
    // A variable that was unset is unset again, not left behind as an empty string.
    if (kept.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
}

TEST(AudioStartup, CaptureOpensAndDeliversWhatTheDriverHears) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl2::Capture capture;
    (void)capture.deviceNames();  // the dummy driver may list none
    auto stream = capture.open("", 44100);
    ASSERT_TRUE(stream);
    // Filled with 1, so a sample that reads 0 afterwards was written by the stream.
    std::vector<float> heard(4096, 1.0f);
    // The read may return fewer samples than the buffer holds, even none, so the checks go no
    // further than got.
    const std::size_t got = stream->read(heard.data(), 0, heard.size());
    EXPECT_LE(got, heard.size());
    for (std::size_t i = 0; i < got; ++i) EXPECT_EQ(heard[i], 0.0f);
}

TEST(AudioStartup, StartUpChoosesTheOfflineAndNullDevicesAndTheStandInMicrophone) {
    struct Case {
        AudioOutput output;
        const char* mic;
        const char* description;
        std::size_t devices;
    };
    // The second case differs from the first in its microphone alone: the output stays offline
    // while the device count drops from 1 to 0.
    for (const Case c : {Case{AudioOutput::Offline, "sine:440:0.5", "offline", 1},
                         Case{AudioOutput::Offline, "none", "offline", 0},
                         Case{AudioOutput::Null, "silence", "null", 1}}) {
        // A new world for each case, so its audio system ends before the next one starts.
        World world;
        AudioOptions o = speakers();
        o.output = c.output;
        // The parse result is dereferenced unchecked, so the strings in the table must be valid
        // settings.
        o.microphone = *parseMicrophoneInput(c.mic);
        AudioSystem& system = startAudio(world, o);
        EXPECT_TRUE(system.device().frameDriven());
        EXPECT_NE(system.deviceDescription().find(c.description), std::string::npos);
        EXPECT_EQ(system.microphone().devices().size(), c.devices) << c.mic;
    }
}

// The output going away mid-run, in each way SDL reports it: the disk driver failing to write
// (SDL gives the device up), and SDL's device-removed event. The app goes on on the null
// device, says so once, and what plays is still heard by the listener.
TEST(AudioStartup, AnOutputThatGoesAwayIsReplacedByTheNullDevice) {
    struct Case {
        const char* driver;
        bool pushEvent;
    };
    for (const Case c : {Case{"disk", false}, Case{"dummy", true}}) {
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);  // every write fails
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        LogCapture logs;
        World world;
        AudioSystem& system = startAudio(world, speakers());
        ASSERT_TRUE(system.running()) << c.driver;
        // The run has to begin on the SDL device; on the null device the wait below would succeed
        // without a removal.
        ASSERT_FALSE(system.device().frameDriven()) << c.driver;
        auto& s = world.createObject("S").add<SoundSource>();
        s.setClip(counting(48000));
        s.setLoop(true);
        s.play();
        if (c.pushEvent) {
            SDL_Event e{};
            e.type = SDL_AUDIODEVICEREMOVED;
            // The cast holds because the check above ruled out the null device. The event must
            // carry this device's own id to be taken as its removal.
            e.adevice.which = static_cast<sdl2::PlaybackDevice&>(system.device()).id();
            e.adevice.iscapture = 0;
            SDL_PushEvent(&e);
        }
        // The switch happens inside world.step(), so the wait has to keep stepping.
        EXPECT_TRUE(eventually([&] {
            world.step(0.01f);
            return system.device().frameDriven();
        })) << c.driver;
        EXPECT_NE(system.deviceDescription().find("null"), std::string::npos);
        // Counted now and again after more steps, so a message repeated each frame would be
        // caught.
        EXPECT_EQ(logs.count("was removed; going on with the null"), 1u) << c.driver;
        EXPECT_FALSE(system.outputNotice().empty());
        std::vector<float> last(1);
        // The null device mixes as the world steps; the looping clip must still be playing after
        // the change.
        for (int i = 0; i < 5; ++i) world.step(0.01f);
        system.listener().outputSamples(last, 0);
        EXPECT_NE(last[0], 0.0f) << c.driver;
        EXPECT_EQ(logs.count("was removed"), 1u) << c.driver;  // said once
    }
}

TEST(AudioStartup, AMicrophoneThatGoesAwayEndsItsCaptureOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogCapture logs;
    World world;
    AudioSystem& system = startAudio(world, speakers());
    ASSERT_TRUE(system.microphone().start("", true, 1, 44100));
    world.step(0.01f);
    // Empty before the removal, so the notice found later must come from it.
    EXPECT_TRUE(system.microphone().notice().empty());
    // The capture device's id is SDL's own; announce the removal of every capture id it may have.
    for (Uint32 id = 1; id <= 16; ++id) {
        SDL_Event e{};
        e.type = SDL_AUDIODEVICEREMOVED;
        // Most of the 16 ids match no open capture. They have to be ignored, or the log line below
        // would be counted more than once.
        e.adevice.which = id;
        e.adevice.iscapture = 1;
        SDL_PushEvent(&e);
    }
    for (int i = 0; i < 3; ++i) world.step(0.01f);
    EXPECT_FALSE(system.microphone().isRecording(""));
    EXPECT_EQ(logs.count("was disconnected; its capture ends"), 1u);
    EXPECT_FALSE(system.microphone().notice().empty());
    // An id may equal the output's, and iscapture is then what tells the two apart.
    EXPECT_FALSE(system.device().frameDriven());  // the output was not touched
    EXPECT_EQ(logs.count("was removed"), 0u);
    // Once the audio thread has let the old stream go, a new capture can start.
    EXPECT_TRUE(eventually([&] {
        world.step(0.01f);
        // start() gives null while the old stream is still held, so it is tried again after each
        // step.
        return system.microphone().start("", true, 1, 44100) != nullptr;
    }));
    // A capture that starts again also clears the notice.
    EXPECT_TRUE(system.microphone().notice().empty());
}

TEST(AudioStartup, StartUpLoadsTheMixerLayout) {
    // Set before startAudio(), which looks for the layout file under this root.
    resources::setRoot(STAGEHAND_RESOURCE_DIR);
    World world;
    // Plain defaults, not speakers(), so the layout name stays in place.
    AudioOptions o;
    o.output = AudioOutput::Offline;
    AudioSystem& system = startAudio(world, o);
    EXPECT_EQ(system.mixer().name(), "Trainer");
    // The mixer's name and this parameter both come from the loaded layout, so renaming either
    // there breaks the test.
    EXPECT_TRUE(system.mixer().setParameter("CH2CompThresh", -12));
}

}  // namespace
}  // namespace stagehand
