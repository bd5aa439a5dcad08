// Audio start-up from the options; see audio_startup.h. Main thread.
#include "desktop/backends/audio_startup.h"

#include <cstdlib>
#include <filesystem>

#include "backends/null/audio/generated_capture.h"
#include "backends/null/audio/offline_device.h"
#include "backends/sdl2/audio/sdl_capture.h"
#include "backends/sdl2/audio/sdl_playback_device.h"
#include "engine/core/log.h"

namespace stagehand {

namespace {}  // namespace

bool soundOutputAvailable(const std::filesystem::path& devices) {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER")) return true;
    std::error_code ec;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path dir(runtime);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
            std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    for (const auto& entry : std::filesystem::directory_iterator(devices, ec))
        if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
    return false;
}

namespace {

std::unique_ptr<AudioDevice> chooseDevice(const AudioOptions& options, bool hardware) {
    switch (options.output) {
        case AudioOutput::Offline:
            return std::make_unique<OfflineDevice>(options.sampleRate, options.bufferFrames);
        case AudioOutput::Null:
            return makeNullDevice(options.sampleRate, options.bufferFrames);
        case AudioOutput::Speakers:
            break;
    }
    if (!hardware) {
        log::info("No sound card or sound server found; using the null device (no sound)");
        return makeNullDevice(options.sampleRate, options.bufferFrames);
    }
    auto speakers =
        std::make_unique<sdl2::PlaybackDevice>(options.sampleRate, options.bufferFrames);
    if (speakers->open()) return speakers;
    log::warning("No sound output; using the null device (the app runs on without sound)");
    return makeNullDevice(options.sampleRate, options.bufferFrames);
}

std::unique_ptr<CaptureBackend> chooseCapture(const AudioOptions& options, bool hardware) {
    const bool platform = options.microphone.kind == MicrophoneInput::Kind::Platform;
    if (platform && options.output == AudioOutput::Speakers && hardware)
        return std::make_unique<sdl2::Capture>();
    return std::make_unique<GeneratedCapture>(options.microphone);
}

}  // namespace

AudioSystem& startAudio(World& world, const AudioOptions& options) {
    const bool hardware = options.output != AudioOutput::Speakers || soundOutputAvailable();
    auto& system = world.addService(std::make_unique<AudioSystem>(
        chooseDevice(options, hardware), chooseCapture(options, hardware)));
    system.setFallbackDevice(&makeNullDevice);
    if (!options.mixerLayout.empty()) system.loadMixer(options.mixerLayout);
    return system;
}

}  // namespace stagehand
