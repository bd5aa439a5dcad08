// The text screen's filler: at start it fills one rich-text label with the text resource that
// the navigation record names in `url` (formatted top-left, size 25, opaque black). Main thread
// only; lives with its scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace stagehand {

class LoadFileToTextField : public Component {
    STAGEHAND_COMPONENT(LoadFileToTextField)
  public:
    Ref<RichTextLabel> t;

    // Empties the label when `url` is null or empty (no log line), else LoadText().
    void onStart() override;
    // Formats the label and fills it from `url`; on failure it stays formatted and empty and the
    // log gets "<description>Error Reading: <url>".
    void LoadText();
};

}  // namespace stagehand
