// A bar's colour from its height; see indicator_color.h.
#include "app/meter/indicator_color.h"

#include <algorithm>
#include <cmath>

#include "app/look/theme.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_image.h"

namespace stagehand {
Color IndicatorColor::colorAt(float fraction) {
    const float f = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    return f < 0.5f ? lerp(theme::kLevelLow, theme::kLevelMid, f * 2)
                    : lerp(theme::kLevelMid, theme::kLevelHigh, f * 2 - 1);
}

void IndicatorColor::onAfterFrame() {
    UiImage* image = object().find<UiImage>();
    if (!image) {
        if (!_reportedNoImage)
            log::warning("IndicatorColor: the bar has no image to colour", &object());
        _reportedNoImage = true;
        return;
    }
    const float full = fullHeight > 0 ? fullHeight : 1.0f;
    image->color = colorAt(object().localScale().y / full);
}

}  // namespace stagehand
