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
#include "tests/engine/audio/trainer_load.h"

namespace stagehand {
namespace {

constexpr int kRate = 48000;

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
    const double bases[] = {110, 220, 330};
    for (int ch = 1; ch <= 3; ++ch) {
        const std::string n = "CH" + std::to_string(ch);
        testing::setTrainerChannel(mixer, ch);
        auto& s = world.createObject(n).add<SoundSource>();
        s.setClip(testing::trainerStem(bases[ch - 1], 10 * kRate));  // ten seconds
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
