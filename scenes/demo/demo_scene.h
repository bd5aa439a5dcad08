// The demo scene: a title, immediate-mode lines, a status line, a toggle, a slider, a scrolling
// list of channel buttons and a quit button. It shows the window, the drawing, text and the UI
// toolkit working together until the app's own screens exist. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "engine/ui/opacity_group.h"
#include "scenes/demo/demo_lines.h"

namespace stagehand {

class Scene;

inline constexpr const char* kDemoSceneName = "Demo";

void buildDemoScene(Scene& scene);

// The demo screen's behaviour: the buttons' actions, the fade-in and the back key.
class DemoScreen : public Component {
    STAGEHAND_COMPONENT(DemoScreen)

  public:
    Ref<TextLabel> status;
    Ref<DemoLines> lines;
    Ref<OpacityGroup> fadeGroup;  // faded in at start

    void channelPressed(int channel);
    void onStart() override;
    void onFrame() override;
};

}  // namespace stagehand
