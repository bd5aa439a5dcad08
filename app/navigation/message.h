// The hint box of a screen: one line of text and one action that runs when the user closes the
// hint. Main thread only; the panel lives with its scene.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace stagehand {

class Message : public Component {
    STAGEHAND_COMPONENT(Message)
  public:
    Ref<SceneObject> messagePanel;
    Ref<TextLabel> messageText;
    std::function<void()> a;

    // Stores the action, sets the text and shows the panel.
    void Show(const std::string& message, std::function<void()> action);
    // Hides the panel, then runs the action (it stays set: a second Close runs it again).
    void Close();
    // Hides the panel without running the action: the hint's second way out.
    void Dismiss();
};

}  // namespace stagehand
