// Audio start-up from the options; see audio_startup.h. Main thread.
#include "desktop/backends/audio_startup.h"

#include "backends/null/audio/generated_capture.h"
#include "backends/null/audio/offline_device.h"
#include "backends/sdl2/audio/sdl_capture.h"
#include "backends/sdl2/audio/sdl_playback_device.h"
#include "engine/core/log.h"

namespace stagehand {

namespace {

std::unique_ptr<AudioDevice> chooseDevice(const AudioOptions& options) {
    switch (options.output) {
        case AudioOutput::Offline:
            return std::make_unique<OfflineDevice>(options.sampleRate, options.bufferFrames);
        case AudioOutput::Null:
            return makeNullDevice(options.sampleRate, options.bufferFrames);
        case AudioOutput::Speakers:
            break;
    }
    auto speakers =
        std::make_unique<sdl2::PlaybackDevice>(options.sampleRate, options.bufferFrames);
    if (speakers->open()) return speakers;
    log::warning("No sound output; using the null device (the app runs on without sound)");
    return makeNullDevice(options.sampleRate, options.bufferFrames);
}

std::unique_ptr<CaptureBackend> chooseCapture(const AudioOptions& options) {
    const bool platform = options.microphone.kind == MicrophoneInput::Kind::Platform;
    if (platform && options.output == AudioOutput::Speakers)
        return std::make_unique<sdl2::Capture>();
    return std::make_unique<GeneratedCapture>(options.microphone);
}

}  // namespace

AudioSystem& startAudio(World& world, const AudioOptions& options) {
    auto& system = world.addService(
        std::make_unique<AudioSystem>(chooseDevice(options), chooseCapture(options)));
    system.setFallbackDevice(&makeNullDevice);
    if (!options.mixerLayout.empty()) system.loadMixer(options.mixerLayout);
    return system;
}

}  // namespace stagehand
