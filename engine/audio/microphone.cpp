// Microphone capture; see microphone.h. Main thread.
#include "engine/audio/microphone.h"

#include <algorithm>

#include "engine/audio/audio_context.h"
#include "engine/audio/capture_backend.h"
#include "engine/audio/realtime/capture_session.h"
#include "engine/core/log.h"

namespace stagehand {

using realtime::AudioCommand;

struct Microphone::Capture {
    std::shared_ptr<SoundClip> clip;
    std::unique_ptr<realtime::CaptureInput> input;
    std::unique_ptr<realtime::CaptureSession> session;
};

Microphone::Microphone(AudioContext& context, CaptureBackend* backend)
    : context_(context), backend_(backend) {}

Microphone::~Microphone() {
    endAll();
}

std::vector<std::string> Microphone::devices() const {
    return backend_ ? backend_->deviceNames() : std::vector<std::string>{};
}

std::string Microphone::resolve(std::string_view device) const {
    if (!device.empty()) return std::string(device);
    auto names = devices();
    return names.empty() ? std::string() : names.front();
}

Microphone::Captures::const_iterator Microphone::find(std::string_view device) const {
    // A named device is looked up by its name as it stands: the readers that ask each frame
    // build no string. Only the default needs the device list.
    if (!device.empty()) return captures_.find(device);
    return captures_.find(resolve(device));
}

std::shared_ptr<SoundClip> Microphone::start(std::string_view device, bool loop, int lengthSeconds,
                                             int sampleRate) {
    const std::string label = device.empty() ? std::string("the default microphone")
                                             : "microphone '" + std::string(device) + "'";
    if (lengthSeconds < 1 || lengthSeconds > 3600 || sampleRate < 8000 || sampleRate > 192000) {
        log::error("Cannot capture " + label + " into " + std::to_string(lengthSeconds) + " s at " +
                   std::to_string(sampleRate) + " Hz (1 .. 3600 s, 8000 .. 192000 Hz)");
        return nullptr;
    }
    if (!backend_) {
        log::warning("No microphone: cannot capture " + label);
        return nullptr;
    }
    const std::string key = resolve(device);
    end(key);
    if (captures_.size() >= realtime::MixRenderer::kMaxCaptures) {
        log::error("Too many captures at once; " + label + " is not started");
        return nullptr;
    }
    auto input = backend_->open(std::string(device), sampleRate);
    if (!input) return nullptr;  // the backend has logged why
    notice_.clear();

    auto capture = std::make_shared<Capture>();
    capture->clip = SoundClip::createEmpty(
        "Microphone " + key, std::size_t(lengthSeconds) * std::size_t(sampleRate), 1, sampleRate);
    capture->input = std::move(input);
    capture->session = std::make_unique<realtime::CaptureSession>(
        capture->clip->data(), loop, *capture->input, context_.sampleRate());
    AudioCommand c;
    c.kind = AudioCommand::Kind::AddCapture;
    c.capture = capture->session.get();
    if (!context_.link().send(c)) return nullptr;
    captures_[key] = capture;
    log::info("Capturing " + label + " at " + std::to_string(sampleRate) + " Hz into a " +
              std::to_string(lengthSeconds) + " s " + (loop ? "looping " : "") + "clip");
    return capture->clip;
}

void Microphone::release(const std::shared_ptr<Capture>& capture) {
    AudioCommand c;
    c.kind = AudioCommand::Kind::RemoveCapture;
    c.capture = capture->session.get();
    context_.link().send(c);
    context_.link().retire(capture);
}

void Microphone::end(std::string_view device) {
    auto it = find(device);
    if (it == captures_.end()) return;
    release(it->second);
    captures_.erase(it);
}

void Microphone::checkDevices() {
    for (auto it = captures_.begin(); it != captures_.end();) {
        if (!it->second->input->disconnected()) {
            ++it;
            continue;
        }
        log::warning("Microphone '" + it->first +
                     "' was disconnected; its capture ends (connect a microphone and start again)");
        notice_ = "The microphone was disconnected. Connect one and open this screen again.";
        release(it->second);
        it = captures_.erase(it);
    }
}

void Microphone::endAll() {
    for (auto& [key, capture] : captures_) release(capture);
    captures_.clear();
}

bool Microphone::isRecording(std::string_view device) const {
    auto it = find(device);
    return it != captures_.end() && it->second->session->publishedRecording();
}

std::int64_t Microphone::position(std::string_view device) const {
    auto it = find(device);
    return it == captures_.end() ? 0 : it->second->session->publishedPosition();
}

std::shared_ptr<SoundClip> Microphone::clip(std::string_view device) const {
    auto it = find(device);
    return it == captures_.end() ? nullptr : it->second->clip;
}

std::uint64_t Microphone::captured(std::string_view device) const {
    auto it = find(device);
    return it == captures_.end() ? 0 : it->second->session->publishedWritten();
}

std::size_t Microphone::copyCaptured(std::string_view device, std::uint64_t first,
                                     std::span<float> out) const {
    auto it = find(device);
    if (it == captures_.end()) {
        std::fill(out.begin(), out.end(), 0.0f);
        return out.size();
    }
    return it->second->session->copyWritten(first, out);
}

}  // namespace stagehand
