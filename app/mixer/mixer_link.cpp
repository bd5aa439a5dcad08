// Reaching the audio mixer through the audio system's context. Main thread only.
#include "app/mixer/mixer_link.h"

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace stagehand {

MixerLink MixerLink::of(const World& world) {
    MixerLink link;
    if (AudioSystem* audio = world.service<AudioSystem>()) link.context_ = audio->context();
    return link;
}

bool MixerLink::setParameter(std::string_view name, float value) const {
    const std::shared_ptr<AudioContext> context = context_.lock();
    return context && context->mixer().setParameter(name, value);
}

std::optional<float> MixerLink::parameter(std::string_view name) const {
    const std::shared_ptr<AudioContext> context = context_.lock();
    if (!context) return std::nullopt;
    return context->mixer().parameter(name);
}

}  // namespace stagehand
