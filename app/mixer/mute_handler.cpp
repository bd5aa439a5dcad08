// The plain mute switch.
#include "app/mixer/mute_handler.h"

#include "engine/core/log.h"

namespace stagehand {

void MuteHandler::setMuted(bool value) {
    mute = value;
    if (SoundSource* s = audioSource.get()) {
        s->setMuted(mute);
    } else {
        log::error("MuteHandler: no sound source to mute; nothing changes", &object());
    }
}

}  // namespace stagehand
