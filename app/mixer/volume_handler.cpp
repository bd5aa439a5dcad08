// Fader and trim to channel level.
#include "app/mixer/volume_handler.h"

#include <cmath>

#include "app/mixer/math_utils.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace stagehand {

float VolumeHandler::levelFor(float trimValue, float faderValue) {
    return MathUtils::linearConversion(trimValue * faderValue, 0, 1, -80, 20) + std::exp(trimValue);
}

void VolumeHandler::setVolume(float value) {
    vol = value;
    const float level = levelFor(trim, vol);
    if (!audioMixer.linked() && !_reportedNoMixer) {
        log::error("VolumeHandler: no audio mixer, so the level of " + mixerParameter +
                       " cannot be set; the channel keeps its level",
                   &object());
        _reportedNoMixer = true;
    }
    audioMixer.setParameter(mixerParameter, level);
}

void VolumeHandler::setTrim(float value) {
    trim = value;
    setVolume(vol);
}

}  // namespace stagehand
