// Stand-in microphones from the command line; see generated_capture.h. Main thread.
#include "backends/null/audio/generated_capture.h"

#include <cstdio>
#include <filesystem>

#include "backends/null/audio/file_input.h"
#include "backends/null/audio/pink_noise_input.h"
#include "backends/null/audio/room_input.h"
#include "backends/null/audio/sine_input.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace stagehand {

namespace {

class SilenceInput final : public realtime::CaptureInput {
  public:
    std::size_t read(float* out, std::size_t wanted, std::size_t) noexcept override {
        for (std::size_t i = 0; i < wanted; ++i) out[i] = 0;
        return wanted;
    }
};

std::string nameOf(const MicrophoneInput& in) {
    using Kind = MicrophoneInput::Kind;
    char text[64];
    switch (in.kind) {
        case Kind::Sine:
            std::snprintf(text, sizeof text, "Sine %g Hz at %g", double(in.frequency),
                          double(in.amplitude));
            return text;
        case Kind::Noise:
            std::snprintf(text, sizeof text, "Pink noise at %g", double(in.amplitude));
            return text;
        case Kind::File:
            return "File " + std::filesystem::path(in.path).filename().string();
        case Kind::Room:
            return "Room " + std::filesystem::path(in.path).filename().string();
        case Kind::Silence:
        case Kind::Platform:
            return "Silence";
        case Kind::None:
            return "";
    }
    return "";
}

}  // namespace

GeneratedCapture::GeneratedCapture(MicrophoneInput input)
    : input_(std::move(input)), deviceName_(nameOf(input_)) {
    if (input_.kind == MicrophoneInput::Kind::File || input_.kind == MicrophoneInput::Kind::Room) {
        if (const std::string why = unreadableFileReason(input_.path); !why.empty()) {
            log::error((input_.kind == MicrophoneInput::Kind::Room ? "Room impulse response '"
                                                                   : "Microphone file '") +
                       input_.path + "' cannot be read (" + why + "); there is no microphone");
            deviceName_.clear();
        }
    }
    log::info(deviceName_.empty() ? std::string("Microphone: none") : "Microphone: " + deviceName_);
}

std::vector<std::string> GeneratedCapture::deviceNames() {
    if (deviceName_.empty()) return {};
    return {deviceName_};
}

std::unique_ptr<realtime::CaptureInput> GeneratedCapture::open(const std::string& device,
                                                               int sampleRate) {
    if (deviceName_.empty()) {
        log::warning("No microphone to capture");
        return nullptr;
    }
    if (!device.empty() && device != deviceName_) {
        log::warning("No microphone named '" + device + "' (there is '" + deviceName_ + "')");
        return nullptr;
    }
    using Kind = MicrophoneInput::Kind;
    switch (input_.kind) {
        case Kind::Sine:
            return std::make_unique<SineInput>(input_.frequency, input_.amplitude, sampleRate);
        case Kind::Noise:
            return std::make_unique<PinkNoiseInput>(input_.amplitude);
        case Kind::File:
            return FileInput::open(input_.path, sampleRate);
        case Kind::Room:
            return RoomInput::open(input_.path, sampleRate, input_.noiseDbfs, output_,
                                   bufferFrames_, outputRate_);
        case Kind::Silence:
        case Kind::Platform:
        case Kind::None:
            break;
    }
    return std::make_unique<SilenceInput>();
}

}  // namespace stagehand
