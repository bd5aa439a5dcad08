// The row of indicator bars; see indicator_setup.h.
#include "app/meter/indicator_setup.h"

#include "app/meter/indicator_element.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

void IndicatorSetup::build() {
    audioAnalyzer = object().find<AudioSpectrum>();
    if (!audioAnalyzer) {
        log::warning("IndicatorSetup: no AudioSpectrum on this object; no bars are made",
                     &object());
        return;
    }
    if (!elementPrefab || !elementPrefab->find<IndicatorElement>()) {
        log::warning(elementPrefab
                         ? "IndicatorSetup: the bar template has no IndicatorElement; no bars "
                           "are made"
                         : "IndicatorSetup: no bar template; no bars are made",
                     &object());
        return;
    }
    const std::size_t bands = audioAnalyzer->levels.size();
    for (std::size_t i = 0; i < bands; ++i) {
        SceneObject& bar = world().copyTree(*elementPrefab, &object(), false);
        element = &bar;
        bar.find<IndicatorElement>()->index = std::int32_t(i);
        pos = {float(i) * kBarSpacing, 0, 0};
        bar.setLocalPosition(pos);
        if (UiRect* rect = bar.find<UiRect>()) rect->position = {pos.x, pos.y};
    }
}

}  // namespace stagehand
