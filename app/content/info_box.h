// An info panel with a title, a text and next, previous and close buttons, made from a template.
// The same component sits on the template (with its labels and buttons set there) and on the
// object that drives a panel, which copies those links from the instance it makes. Main thread
// only. The panel instance is a root object of the current scene and goes with it; `box` names
// the one instance of the process (none once it is closed or its scene has gone).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets/button.h"

namespace stagehand {

class InfoBox : public Component {
    STAGEHAND_COMPONENT(InfoBox)

  public:
    Ref<RichTextLabel> text;
    Ref<RichTextLabel> title;
    Ref<Button> nextButton;
    Ref<Button> prevButton;
    Ref<Button> closeButton;

    static inline Ref<SceneObject> box;

    // Makes the panel from the template at that resource path (hidden until shown) and takes its
    // labels and buttons. An earlier panel is closed first, so there is only ever one.
    void Initialize(std::string_view PrefabResourceName);
    // Shows the panel with this text and title.
    void Show(const std::string& text, const std::string& title);
    // Destroys the panel.
    void Close();
};

}  // namespace stagehand
