// An image of the UI: a filled rectangle in a colour, optionally with rounded corners, or a
// sprite (nine-sliced when the sprite has borders). It catches the pointer unless told not to.
// Main thread only; the sprite shares its texture.
#pragma once

#include "engine/core/component.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

class UiImage : public Component {
    STAGEHAND_COMPONENT(UiImage)

  public:
    Color color = Color::white();
    Sprite sprite;           // none: a plain fill
    float cornerRadius = 0;  // canvas units; for fills
    bool takesInput = true;  // whether it catches pointer presses
    // Set by buttons, toggles and sliders for their pressed and disabled looks.
    Color tint = Color::white();

    Color shownColor() const { return multiply(color, tint); }
};

}  // namespace stagehand
