// Microphone capture into the object's sound source; see input_device.h.
#include "app/spectrum/input_device.h"

#include <chrono>
#include <string>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {

bool waitForCapture(AudioSystem& audio, std::string_view device, float maxSeconds) {
    Microphone& mic = audio.microphone();
    if (mic.position(device) > 0) return true;
    if (audio.device().frameDriven()) return false;  // it fills as the frames render
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<float>(maxSeconds);
    while (mic.position(device) <= 0) {
        if (Clock::now() >= deadline) {
            log::warning("Microphone '" + std::string(device) + "' delivered nothing within " +
                         std::to_string(int(maxSeconds * 1000)) +
                         " ms; going on without waiting for it");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool InputDevice::Listen() {
    AudioSystem* audio = world().service<AudioSystem>();
    if (!audio) return false;
    const std::vector<std::string> devices = audio->microphone().devices();
    if (devices.empty()) {
        log::info("InputDevice: no capture device, so nothing is heard", &object());
        return false;
    }
    SoundSource* source = object().find<SoundSource>();
    if (!source) {
        log::warning("InputDevice: no sound source on this object to capture into", &object());
        return false;
    }
    auto clip = audio->microphone().start(devices.front(), true, kClipSeconds, kCaptureRate);
    if (!clip) return false;  // the microphone has logged why
    source->setClip(std::move(clip));
    source->setLoop(true);
    waitForCapture(*audio, devices.front(), kCaptureWaitSeconds);
    source->play();
    return true;
}

void InputDevice::onCreated() {
    if (listenOnAwake) Listen();
}

}  // namespace stagehand
