// The fader's first level.
#include "app/mixer/fader_start_level.h"

#include "app/mixer/volume_handler.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets/slider.h"

namespace stagehand {

void FaderStartLevel::onStart() {
    const Slider* fader = object().find<Slider>();
    VolumeHandler* volume = object().find<VolumeHandler>();
    if (!fader || !volume) {
        log::error("FaderStartLevel: needs a slider and a VolumeHandler on its object", &object());
        return;
    }
    volume->setVolume(fader->value());
}

}  // namespace stagehand
