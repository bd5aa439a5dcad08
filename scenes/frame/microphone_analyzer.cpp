// The microphone analyzer of the demo scenes. Main thread only.
#include "scenes/frame/microphone_analyzer.h"

#include "app/spectrum/input_device.h"
#include "app/spectrum/spectrum_filter.h"
#include "app/spectrum/spectrum_source.h"
#include "engine/audio/sound_source.h"
#include "engine/core/scene.h"

namespace stagehand {

SceneObject& makeMicrophoneAnalyzer(Scene& scene, BandOption bands, float fallSpeed,
                                    bool startInput) {
    SceneObject& analyzer = scene.createRoot("Analyzer");
    analyzer.add<SoundSource>();
    if (startInput) analyzer.add<InputDevice>();
    SpectrumSource& source = analyzer.add<SpectrumSource>();
    source.peaksProfile = PeaksProfile::named("Profiles/Default");
    source.audioSource = analyzer.find<SoundSource>();
    source.bandOption = bands;
    source.normalizeMode = NormalizeMode::Peak;  // loud bands stand out against quiet ones
    analyzer.add<SpectrumFilter>().fallSpeed = fallSpeed;
    return analyzer;
}

}  // namespace stagehand
