// Microphone capture into the object's sound source; see input_device.h.
#include "app/spectrum/input_device.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {

bool InputDevice::Listen() {
    AudioSystem* audio = world().service<AudioSystem>();
    if (!audio) return false;
    if (audio->microphone().devices().empty()) {
        log::info("InputDevice: no capture device, so nothing is heard", &object());
        return false;
    }
    SoundSource* source = object().find<SoundSource>();
    if (!source) {
        log::warning("InputDevice: no sound source on this object to capture into", &object());
        return false;
    }
    if (!capture_.start(*audio, kCaptureRate, kClipSeconds)) return false;  // logged why
    source->setClip(capture_.clip());
    source->setLoop(true);
    capture_.waitForFirstSample(kCaptureWaitSeconds);
    source->play();
    return true;
}

void InputDevice::onCreated() {
    if (listenOnAwake) Listen();
}

}  // namespace stagehand
