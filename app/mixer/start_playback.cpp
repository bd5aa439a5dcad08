// Transport of the three channel sources.
#include "app/mixer/start_playback.h"

#include <array>

#include "engine/core/log.h"

namespace stagehand {

template <class Action>
void StartPlayback::forEachSource(Action action) {
    const std::array<SoundSource*, 3> sources{as1.get(), as2.get(), as3.get()};
    for (SoundSource* s : sources)
        if (s) action(*s);
}

StartPlayback::State StartPlayback::state() const {
    const std::array<const SoundSource*, 3> sources{as1.get(), as2.get(), as3.get()};
    bool started = false;
    for (const SoundSource* s : sources) {
        if (!s) continue;
        if (s->isPlaying()) return State::Playing;
        started = started || s->position() > 0;
    }
    return started ? State::Paused : State::Stopped;
}

void StartPlayback::onStart() {
    if (!as1 || !as2 || !as3)
        log::error("StartPlayback: a channel's sound source is missing; the others play alone",
                   &object());
    Play();
}

void StartPlayback::Play() {
    forEachSource([](SoundSource& s) { s.play(); });
}

void StartPlayback::Stop() {
    forEachSource([](SoundSource& s) { s.stop(); });
}

void StartPlayback::Pause() {
    if (paused) {
        forEachSource([](SoundSource& s) { s.resume(); });
    } else {
        forEachSource([](SoundSource& s) { s.pause(); });
    }
    paused = !paused;
}

}  // namespace stagehand
