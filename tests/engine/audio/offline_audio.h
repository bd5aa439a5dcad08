// Test helpers: a world with an audio system on the offline device (48 kHz unless told), made
// clips, and reads of what was heard. Main thread only; the world owns the system.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "backends/null/audio/generated_capture.h"
#include "backends/null/audio/offline_device.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand::testing {

// 1/64 s: exactly 750 frames at 48 kHz, so frame boundaries fall on known samples.
inline constexpr float kFrameSeconds = 1.0f / 64.0f;
inline constexpr std::size_t kFrameSamples = 750;

struct OfflineAudio {
    explicit OfflineAudio(MicrophoneInput mic = {MicrophoneInput::Kind::Silence, 0, 0, {}},
                          int rate = 48000) {
        auto device = std::make_unique<OfflineDevice>(rate, 512);
        device_ = device.get();
        system = &world.addService(std::make_unique<AudioSystem>(
            std::move(device), std::make_unique<GeneratedCapture>(mic)));
    }

    // A source on a new object, playing clip into group ("" = master).
    SoundSource& source(std::shared_ptr<SoundClip> clip, const std::string& group = "") {
        SceneObject& o = world.createObject("Source" + std::to_string(++made_));
        auto& s = o.add<SoundSource>();
        s.setOutputGroup(group);
        s.setClip(std::move(clip));
        return s;
    }

    // A source that loops its clip and has started playing.
    SoundSource& looping(std::shared_ptr<SoundClip> clip, const std::string& group = "") {
        SoundSource& s = source(std::move(clip), group);
        s.setLoop(true);
        s.play();
        return s;
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) world.step(kFrameSeconds);
    }
    // The last n samples of the total output on a channel.
    std::vector<float> output(std::size_t n, int channel = 0) {
        std::vector<float> out(n);
        system->listener().outputSamples(out, channel);
        return out;
    }
    std::uint64_t rendered() const { return device_->framesRendered(); }

    LogCapture logs;
    World world;
    AudioSystem* system = nullptr;

  private:
    OfflineDevice* device_ = nullptr;
    int made_ = 0;
};

// Stereo clip whose frame i holds (i + 1) / 65536 on the left and minus that on the right, so a
// sample tells which frame it came from.
inline std::shared_ptr<SoundClip> countingClip(std::size_t frames, int rate = 48000) {
    std::vector<float> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        s[2 * i] = float(i + 1) / 65536.0f;
        s[2 * i + 1] = -float(i + 1) / 65536.0f;
    }
    return std::make_shared<SoundClip>("counting", std::move(s), 2, rate);
}

inline std::shared_ptr<SoundClip> sineClip(double frequency, float amplitude, std::size_t frames,
                                           int channels = 1, int rate = 48000) {
    std::vector<float> s(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * std::size_t(channels) + std::size_t(c)] =
                amplitude * float(std::sin(2.0 * std::numbers::pi * frequency * double(i) / rate));
    return std::make_shared<SoundClip>("sine", std::move(s), channels, rate);
}

inline std::shared_ptr<SoundClip> constantClip(float value, std::size_t frames, int channels = 2,
                                               int rate = 48000) {
    return std::make_shared<SoundClip>(
        "constant", std::vector<float>(frames * std::size_t(channels), value), channels, rate);
}

inline double rms(const std::vector<float>& v) {
    double sum = 0;
    for (float x : v) sum += double(x) * double(x);
    return v.empty() ? 0.0 : std::sqrt(sum / double(v.size()));
}

inline double decibels(double ratio) {
    return 20.0 * std::log10(ratio);
}

}  // namespace stagehand::testing
