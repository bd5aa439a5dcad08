// Meter masks from the listener's output.
#include "app/mixer/meter_animator.h"

#include <cmath>

#include "app/mixer/math_utils.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {

float MeterAnimator::levelOf(float magnitude) {
    return 10.0f * std::log(magnitude);
}

float MeterAnimator::maskScaleFor(float level) {
    const float scale = 1.0f - MathUtils::linearConversion(level, -80, 20, 0, 1);
    return std::isnan(scale) ? 1.0f : scale;
}

void MeterAnimator::onStart() {
    samplesLeft.assign(2, 0.0f);
    samplesRight.assign(2, 0.0f);
    sv = {1, 1, 1};
}

void MeterAnimator::onFrame() {
    AudioSystem* audio = world().service<AudioSystem>();
    if (!audio) {
        if (!_reportedNoAudio)
            log::error("MeterAnimator: no audio system, so the meters stay still", &object());
        _reportedNoAudio = true;
        return;
    }
    audio->listener().outputSamples(samplesLeft, 0);
    audio->listener().outputSamples(samplesRight, 1);
    absInputL = samplesLeft.empty() ? 0.0f : std::abs(samplesLeft.front());
    absInputR = samplesRight.empty() ? 0.0f : std::abs(samplesRight.front());
    showLevel(absInputL, meterMaskLeft.get());
    showLevel(absInputR, meterMaskRight.get());
}

void MeterAnimator::showLevel(float magnitude, UiImage* mask) {
    db = levelOf(magnitude);
    sv.y = maskScaleFor(db);
    if (mask) mask->object().setLocalScale(sv);
}

}  // namespace stagehand
