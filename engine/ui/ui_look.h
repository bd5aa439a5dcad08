// The look of the elements the UI builders make: the colours come from the app's theme (given
// once at start with useUiLook), the engine's own plain greys until then; the sizes are the
// toolkit's. Main thread only; the look in use is process-wide.
#pragma once

#include "engine/core/math.h"

namespace stagehand {

struct UiLook {
    Color panel{0.13f, 0.14f, 0.17f, 1};
    Color button{0.24f, 0.27f, 0.33f, 1};
    Color accent{0.62f, 0.66f, 0.74f, 1};  // toggle marks, slider fills
    Color text{0.95f, 0.95f, 0.95f, 1};

    static constexpr float kCorner = 18;
    static constexpr float kButtonHeight = 120;
    static constexpr float kFontSize = 44;
};

// The look in use.
const UiLook& uiLook();
// Elements made from now on take this look.
void useUiLook(const UiLook& look);

}  // namespace stagehand
