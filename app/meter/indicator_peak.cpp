// A band's peak marker; see indicator_peak.h.
#include "app/meter/indicator_peak.h"

#include <cmath>
#include <string>

#include "app/meter/indicator_setup.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

void IndicatorPeak::onFrame() {
    const AudioSpectrum* spectrum = analyzer.get();
    if (!spectrum || index < 0 || std::size_t(index) >= spectrum->peakLevels.size()) {
        if (!_reportedNoBand)
            log::warning(
                "IndicatorPeak: band " + std::to_string(index) +
                    (spectrum ? " is not in the analyzer's band set" : " has no analyzer") +
                    "; the marker stays as it is",
                &object());
        _reportedNoBand = true;
        return;
    }
    float y = spectrum->peakLevels[std::size_t(index)] * spectrum->_sensitivity;
    if (!std::isfinite(y)) y = 0;
    const Vec2 at{float(index) * IndicatorSetup::kBarSpacing, y};
    if (UiRect* rect = object().find<UiRect>())
        rect->position = at;
    else
        object().setLocalPosition({at.x, at.y, object().localPosition().z});
}

}  // namespace stagehand
