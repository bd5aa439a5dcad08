// A channel's low cut (high-pass filter): a button that steps through off, 80, 100, 120 and
// 150 Hz and sends the corner to the channel's exposed mixer parameter. "Off" sends 20 Hz, the
// bottom of the filter's range, below anything a stem holds. Main thread only (button callbacks).
#pragma once

#include <array>
#include <string>

#include "app/mixer/mixer_link.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"

namespace stagehand {

class LowCutSwitch : public Component {
    STAGEHAND_COMPONENT(LowCutSwitch)
  public:
    static constexpr std::array<float, 5> kSteps{0, 80, 100, 120, 150};  // 0: off
    static constexpr float kOffFrequency = 20;

    MixerLink audioMixer;
    std::string mixerParameter;  // e.g. "CH1LowCut"
    Ref<TextLabel> caption;      // shows the setting
    std::size_t step = 0;

    // Sends the starting setting (off).
    void onStart() override;
    // The next setting, after the last one off again.
    void next();
    // The corner sent for the current setting, in Hz.
    float frequency() const;

  private:
    void apply();
};

}  // namespace stagehand
