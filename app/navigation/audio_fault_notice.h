// Shows what the user must do when a sound device went away mid-run (the output unplugged, the
// microphone disconnected): a panel with the audio system's sentence, shown only while there is
// one. Main thread only; lives with its scene, on an object that stays active.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace stagehand {

class AudioFaultNotice : public Component {
    STAGEHAND_COMPONENT(AudioFaultNotice)
  public:
    Ref<SceneObject> panel;  // shown while there is something to say
    Ref<TextLabel> text;

    void onFrame() override;
};

}  // namespace stagehand
