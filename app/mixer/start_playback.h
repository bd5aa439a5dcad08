// The mixer screen's transport: starts the three channel sources together when the screen opens,
// and gives the play, stop and pause buttons their actions. Main thread only (start and button
// callbacks); the sources belong to the scene.
#pragma once

#include "engine/audio/sound_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class StartPlayback : public Component {
    STAGEHAND_COMPONENT(StartPlayback)
  public:
    Ref<SoundSource> as1, as2, as3;
    bool paused = false;

    // What the three sources are doing, read from them (not from `paused`): playing when any
    // plays, paused when none plays but one stands past its start, else stopped.
    enum class State { Playing, Paused, Stopped };
    State state() const;

    // Starts the three from the beginning, in order. Leaves `paused` as it is.
    void Play();
    // Stops the three, in order. Leaves `paused` as it is.
    void Stop();
    // Resumes the three when paused, else pauses them; flips `paused`.
    void Pause();

    void onStart() override;

  private:
    template <class Action>
    void forEachSource(Action action);
};

}  // namespace stagehand
