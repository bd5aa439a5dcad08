// The sound level meter's self-test page: shown in place of the meter page, it runs the
// electrical self-test of the measuring core once, a frame after it first opens (so the page is
// drawn with its notice first), and shows the table as column labels side by side and a summary.
// Main thread only; the scene owns the elements it links to.
#pragma once

#include <array>

#include "app/meter/meter_texts.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class SceneObject;
class TextLabel;

class SelfTestPage : public Component {
    STAGEHAND_COMPONENT(SelfTestPage)

  public:
    int sampleRate = 48000;  // of the measurements tested
    // ---- Links set by the scene ----
    Ref<SceneObject> meterPage, page;
    std::array<Ref<TextLabel>, kSelfTestColumns> columns;  // as selfTestColumns() makes them
    Ref<TextLabel> summary;

    // Shows the page in place of the meter page, or the meter page again.
    void show(bool shown);

    void onFrame() override;

  private:
    void run();

    int wait_ = 0;  // frames until the self-test runs
    bool done_ = false;
};

}  // namespace stagehand
