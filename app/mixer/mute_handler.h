// A plain mute switch for one sound source, outside the solo rule. Main thread only (switch
// callbacks).
#pragma once

#include "engine/audio/sound_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class MuteHandler : public Component {
    STAGEHAND_COMPONENT(MuteHandler)
  public:
    Ref<SoundSource> audioSource;
    bool mute = false;

    // Reading gives the flag; setting sets it and mutes or unmutes the source.
    bool muted() const { return mute; }
    void setMuted(bool value);
};

}  // namespace stagehand
