// The mixer trainer's load: three stems through their channel groups' equaliser and compressor
// into the master, rendered on the offline device. Reports the real-time factor ("realtime_x":
// seconds of audio per second of CPU). Run from a release build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "backends/null/audio/generated_capture.h"
#include "backends/null/audio/offline_device.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"

namespace stagehand {
namespace {

constexpr int kRate = 48000;

// A stereo stem: a few partials with a slow swell, 10 s long.
std::shared_ptr<SoundClip> stem(float base) {
    const std::size_t frames = 10 * kRate;
    std::vector<float> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = float(i) / kRate;
        const float swell = 0.5f + 0.5f * std::sin(0.7f * t);
        const float v =
            0.3f * swell *
            (std::sin(6.2831853f * base * t) + 0.5f * std::sin(6.2831853f * 3 * base * t));
        s[2 * i] = v;
        s[2 * i + 1] = 0.9f * v;
    }
    return std::make_shared<SoundClip>("stem", std::move(s), 2, kRate);
}

void BM_MixerThreeStems(benchmark::State& state) {
    resources::setRoot(STAGEHAND_RESOURCE_DIR);
    World world;
    auto device = std::make_unique<OfflineDevice>(kRate, 512);
    OfflineDevice& offline = *device;
    AudioSystem& system = world.addService(std::make_unique<AudioSystem>(
        std::move(device), std::make_unique<GeneratedCapture>(MicrophoneInput{})));
    if (!system.loadMixer("Mixers/Trainer")) {
        state.SkipWithError("no trainer layout");
        return;
    }
    Mixer& mixer = system.mixer();
    const float bases[] = {110, 220, 330};
    for (int ch = 1; ch <= 3; ++ch) {
        const std::string n = "CH" + std::to_string(ch);
        mixer.setParameter(n + "EQLow", 3);
        mixer.setParameter(n + "EQMid", -2);
        mixer.setParameter(n + "EQHigh", 4);
        mixer.setParameter(n + "CompThresh", -18);
        mixer.setParameter(n + "CompGain", 9);
        auto& s = world.createObject(n).add<SoundSource>();
        s.setClip(stem(bases[ch - 1]));
        s.setOutputGroup(n);
        s.setLoop(true);
        s.play();
    }
    offline.renderFrames(kRate);                       // settle the parameters
    for (auto _ : state) offline.renderFrames(kRate);  // one second of audio
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerThreeStems)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });

}  // namespace
}  // namespace stagehand
