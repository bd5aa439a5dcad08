// A bar's height from its band's mean level; see indicator_element.h.
#include "app/meter/indicator_element.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace stagehand {

void IndicatorElement::onStart() {
    analyzer = world().findComponent<AudioSpectrum>();
}

void IndicatorElement::onFrame() {
    const AudioSpectrum* spectrum = analyzer.get();
    if (!spectrum) {
        if (!_reportedNoAnalyzer)
            log::warning("IndicatorElement: no AudioSpectrum in the scene; the bar stays as it is",
                         &object());
        _reportedNoAnalyzer = true;
        return;
    }
    // The band set may have shrunk since the bars were made.
    if (index < 0 || std::size_t(index) >= spectrum->meanLevels.size()) {
        if (!_reportedNoBand)
            log::warning("IndicatorElement: band " + std::to_string(index) +
                             " is not in the analyzer's band set; the bar stays as it is",
                         &object());
        _reportedNoBand = true;
        return;
    }
    localScale.y = spectrum->meanLevels[std::size_t(index)] * spectrum->_sensitivity;
    object().setLocalScale(localScale);
}

}  // namespace stagehand
