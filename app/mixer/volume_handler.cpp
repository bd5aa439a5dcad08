// Fader and trim to channel level.
#include "app/mixer/volume_handler.h"

#include <algorithm>
#include <cmath>

#include "app/mixer/math_utils.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace stagehand {
namespace {

// The mixer's group volume range: -80 dB is silence, +20 dB the top.
constexpr float kSilenceDb = -80.0f;
constexpr float kMaxGroupVolumeDb = 20.0f;

}  // namespace

float VolumeHandler::levelFor(float trimValue, float faderValue) {
    return MathUtils::linearConversion(trimValue * faderValue, 0, 1, -80, 20) + std::exp(trimValue);
}

float VolumeHandler::heardLevelFor(float trimValue, float faderValue) {
    if (faderValue <= 0) return kSilenceDb;
    return std::min(levelFor(trimValue, faderValue), kMaxGroupVolumeDb);
}

float VolumeHandler::heardTrimChange(float trimValue) const {
    return heardLevelFor(trimValue, vol) - heardLevelFor(1.0f, vol);
}

void VolumeHandler::setVolume(float value) {
    vol = value;
    const float level = heardLevelFor(trim, vol);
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
