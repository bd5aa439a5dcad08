// A channel's solo and mute switches. They act on the mute flags of the three channels' sound
// sources: after every change a channel is silent exactly when it is muted, or when another
// channel is soloed and it is not. One per channel, on the objects "CH1Solo" to "CH3Solo"; each
// finds the other two at its start. Main thread only (switch callbacks).
#pragma once

#include "engine/audio/sound_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class SoloHandler : public Component {
    STAGEHAND_COMPONENT(SoloHandler)
  public:
    // The sources of channels 1, 2 and 3: the same three on every handler.
    Ref<SoundSource> as1, as2, as3;
    // The handlers of channels 1, 2 and 3, found at start.
    Ref<SoloHandler> sh1, sh2, sh3;
    bool solo = false;
    Ref<SoundSource> audioSource;  // this channel's own source
    bool mute = false;

    // Reading gives the flag; setting sets it to the switch's value, then applies the rule (so
    // a switch reporting the same value twice cannot leave the flag the other way round).
    bool soloed() const { return solo; }
    void setSoloed(bool value);
    // Reading gives the flag; setting sets it, mutes or unmutes this channel's source, then
    // applies the rule.
    bool muted() const { return mute; }
    void setMuted(bool value);

    void onStart() override;

  private:
    void setSolosAndMutes();
};

}  // namespace stagehand
