// Stepping a channel's low cut.
#include "app/mixer/low_cut_switch.h"

#include "engine/core/log.h"
#include "engine/render/text/number_format.h"

namespace stagehand {

void LowCutSwitch::onStart() {
    apply();
}

void LowCutSwitch::next() {
    step = (step + 1) % kSteps.size();
    apply();
}

float LowCutSwitch::frequency() const {
    const float f = kSteps[step % kSteps.size()];
    return f > 0 ? f : kOffFrequency;
}

void LowCutSwitch::apply() {
    const float f = kSteps[step % kSteps.size()];
    if (TextLabel* t = caption.get())
        t->text = f > 0 ? "Low cut " + formatFixed(f, 0) + " Hz" : "Low cut off";
    if (!audioMixer.setParameter(mixerParameter, frequency()))
        log::warning("LowCutSwitch: the mixer has no parameter " + mixerParameter +
                         "; the channel keeps its low end",
                     &object());
}

}  // namespace stagehand
