// Test workload: everything the main thread can ask of the audio system, over and over, while a
// threaded device renders: sources made, played, paused, delayed, re-clipped, panned, muted and
// destroyed; mixer parameters set and layouts replaced; captures started and ended; taps and
// spectra read. Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "backends/null/audio/generated_capture.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "threaded_device.h"

namespace stagehand::testing {

inline MixerLayout churnLayout(float volumeDb) {
    MixerLayout layout = plainMixerLayout();
    for (const char* name : {"A", "B"}) {
        MixerGroupLayout g{name, 0, true, defaultGroupValues()};
        g.values[std::size_t(realtime::GroupParameter::CompRatio)] = 4;
        g.values[std::size_t(realtime::GroupParameter::CompThreshold)] = -20;
        g.values[std::size_t(realtime::GroupParameter::MidGain)] = 3;
        g.values[std::size_t(realtime::GroupParameter::Volume)] = volumeDb;
        layout.groups.push_back(g);
    }
    layout.exposed.push_back({"AVol", 1, realtime::GroupParameter::Volume});
    layout.exposed.push_back({"BThresh", 2, realtime::GroupParameter::CompThreshold});
    return layout;
}

inline std::shared_ptr<SoundClip> churnClip(float frequency, std::size_t frames, int channels) {
    std::vector<float> s(frames * std::size_t(channels));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.3f * std::sin(0.001f * frequency * float(i));
    return std::make_shared<SoundClip>("churn", std::move(s), channels, 44100);
}

// Runs `rounds` rounds against a system whose device is `device`; reads what it can and checks
// the output stays finite.
inline void churn(World& world, AudioSystem& system, ThreadedDevice& device, int rounds) {
    std::vector<SoundSource*> sources;
    std::vector<float> samples(2048), bins(1024);
    auto clipA = churnClip(440, 20000, 1);
    auto clipB = churnClip(220, 30000, 2);
    for (int r = 0; r < rounds; ++r) {
        SoundSource& s = world.createObject("S" + std::to_string(r)).add<SoundSource>();
        s.setClip(r % 2 ? clipA : clipB);
        s.setOutputGroup(r % 3 == 0 ? "A" : (r % 3 == 1 ? "B" : ""));
        s.setLoop(r % 4 != 0);
        if (r % 5 == 0)
            s.playDelayed(0.01f);
        else
            s.play();
        sources.push_back(&s);

        for (SoundSource* x : sources) {
            x->setVolume(float(r % 10) / 10.0f);
            x->setPan(float(r % 7) / 3.0f - 1.0f);
            x->setMuted(r % 6 == 0);
            (void)x->isPlaying();
            (void)x->position();
        }
        if (r % 3 == 0) sources.front()->pause();
        if (r % 3 == 1) sources.front()->resume();
        if (r % 7 == 0) sources.back()->setClip(r % 2 ? clipB : clipA);

        system.mixer().setParameter("AVol", float(r % 20) - 10.0f);
        system.mixer().setParameter("BThresh", -float(r % 30));
        if (r % 10 == 5) system.useMixer(churnLayout(-float(r % 7)));

        Microphone& mic = system.microphone();
        if (r % 4 == 0) mic.start("", true, 1, 44100);
        if (r % 4 == 2) mic.end("");
        (void)mic.position("");

        system.listener().outputSamples(samples, r % 2);
        system.listener().spectrum(bins, 0, SpectrumWindow::BlackmanHarris);
        sources.front()->outputSamples(samples, 1);
        sources.front()->spectrum(bins, 1, SpectrumWindow::Hanning);
        for (float v : samples) ASSERT_TRUE(std::isfinite(v));

        if (sources.size() > 6) {
            world.destroyNow(sources.front()->object());
            sources.erase(sources.begin());
        }
        world.step(0.01f);  // frees what the audio thread has let go of
        device.waitForBlocks(2);
    }
}

inline std::unique_ptr<AudioSystem> threadedSystem(std::unique_ptr<ThreadedDevice> device) {
    MicrophoneInput noise{MicrophoneInput::Kind::Noise, 0, 0.5f, {}};
    auto system =
        std::make_unique<AudioSystem>(std::move(device), std::make_unique<GeneratedCapture>(noise));
    system->useMixer(churnLayout(0));
    return system;
}

}  // namespace stagehand::testing
