// Shows the mixer's transport state as it is: a line of text ("Playing", "Paused", "Stopped")
// and the button of that state in the highlight colour. Read each frame from the sources, so
// the Pause toggle's own flag cannot make it lie. Main thread only; links belong to the scene.
#pragma once

#include "app/mixer/start_playback.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"

namespace stagehand {

class TransportDisplay : public Component {
    STAGEHAND_COMPONENT(TransportDisplay)
  public:
    Ref<StartPlayback> transport;
    Ref<TextLabel> stateText;
    Ref<UiImage> playButton, pauseButton, stopButton;
    Color normal = Color::white();
    Color highlight = Color::white();

    void onFrame() override;
};

}  // namespace stagehand
