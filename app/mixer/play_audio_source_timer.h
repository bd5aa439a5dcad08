// A player for the sound source on its own object that starts it `timer` seconds after the
// start, with play, pause, resume and stop for buttons. Main thread only; the source belongs to
// the object.
#pragma once

#include "engine/audio/sound_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class PlayAudioSourceTimer : public Component {
    STAGEHAND_COMPONENT(PlayAudioSourceTimer)
  public:
    float timer = 1.0f;            // seconds before the source starts
    Ref<SoundSource> audioSource;  // the source on the same object, taken at start

    // Starts the source from the beginning after `timer` seconds.
    void Play();
    void Pause();
    void UnPause();
    void Stop();

    void onStart() override;
};

}  // namespace stagehand
