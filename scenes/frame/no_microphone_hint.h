// Says so when a screen that shows the microphone has none: once its input device's capture is
// not running (none could be opened, or it went away), the screen's hint asks the user to allow
// the microphone and offers the settings page. Shown once per visit. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class InputDevice;
class Message;

class NoMicrophoneHint : public Component {
    STAGEHAND_COMPONENT(NoMicrophoneHint)
  public:
    Ref<InputDevice> input;
    Ref<Message> hint;

    void onFrame() override;

  private:
    bool shown_ = false;
};

}  // namespace stagehand
