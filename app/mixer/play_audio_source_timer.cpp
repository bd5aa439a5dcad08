// The delayed single-source player.
#include "app/mixer/play_audio_source_timer.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace stagehand {

void PlayAudioSourceTimer::onStart() {
    audioSource = object().find<SoundSource>();
    if (!audioSource) {
        log::error("PlayAudioSourceTimer: no sound source on this object; nothing plays",
                   &object());
        return;
    }
    Play();
}

void PlayAudioSourceTimer::Play() {
    if (SoundSource* s = audioSource.get()) s->playDelayed(timer);
}

void PlayAudioSourceTimer::Pause() {
    if (SoundSource* s = audioSource.get()) s->pause();
}

void PlayAudioSourceTimer::UnPause() {
    if (SoundSource* s = audioSource.get()) s->resume();
}

void PlayAudioSourceTimer::Stop() {
    if (SoundSource* s = audioSource.get()) s->stop();
}

}  // namespace stagehand
