// The cross-channel solo and mute rule.
#include "app/mixer/solo_handler.h"

#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {

void SoloHandler::onStart() {
    const std::array<Ref<SoloHandler>*, 3> handlers{&sh1, &sh2, &sh3};
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        const SceneObject* o = world().findObject("CH" + std::to_string(i + 1) + "Solo");
        *handlers[i] = o ? o->find<SoloHandler>() : nullptr;
    }
}

void SoloHandler::setSoloed(bool value) {
    solo = value;
    setSolosAndMutes();
}

void SoloHandler::setMuted(bool value) {
    mute = value;
    if (SoundSource* s = audioSource.get()) s->setMuted(mute);
    setSolosAndMutes();
}

void SoloHandler::setSolosAndMutes() {
    const std::array<SoloHandler*, 3> handlers{sh1.get(), sh2.get(), sh3.get()};
    const std::array<SoundSource*, 3> sources{as1.get(), as2.get(), as3.get()};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string channel = "CH" + std::to_string(i + 1);
        if (!handlers[i] || !sources[i]) {
            log::error("SoloHandler: " +
                           (handlers[i] ? "no sound source for " + channel
                                        : "no object \"" + channel + "Solo\" with a SoloHandler") +
                           "; solo and mute are not applied",
                       &object());
            return;
        }
    }
    const bool anySolo = handlers[0]->solo || handlers[1]->solo || handlers[2]->solo;
    for (std::size_t i = 3; i-- > 0;) sources[i]->setMuted(anySolo);
    for (std::size_t i = 0; i < 3; ++i)
        if (handlers[i]->solo) sources[i]->setMuted(false);
    for (std::size_t i = 0; i < 3; ++i)
        if (handlers[i]->mute) sources[i]->setMuted(true);
}

}  // namespace stagehand
