// A channel's gain: the fader position and the trim together set the channel's level, in
// decibels, through an exposed parameter of the audio mixer. One per channel, on the objects
// "CH1Fader" to "CH3Fader", where the channel's trim knob finds it. Main thread only (fader and
// knob callbacks).
#pragma once

#include <string>

#include "app/mixer/mixer_link.h"
#include "engine/core/component.h"

namespace stagehand {

class VolumeHandler : public Component {
    STAGEHAND_COMPONENT(VolumeHandler)
  public:
    // The travel of a trim knob: about -12 .. +12 dB at the unity fader, clear of the mixer's
    // +20 dB top, with the default 1 in the middle.
    static constexpr float kTrimMinimum = 0.85f;
    static constexpr float kTrimMaximum = 1.15f;

    MixerLink audioMixer;
    std::string mixerParameter;  // the channel's exposed gain parameter, e.g. "CH1Volume"
    float trim = 1.0f;
    float vol = 0;  // the last fader position

    // The fader moved to `value` (0..1). The bottom of the travel is silence.
    void setVolume(float value);
    // The trim knob sent `value`; the level follows at once with the last fader position.
    void setTrim(float value);

    // The level in decibels for a trim and a fader position: trim × fader mapped from 0..1 onto
    // -80..20 dB (clamped there), plus e to the power of the trim.
    static float levelFor(float trimValue, float faderValue);
    // The level sent for a trim and fader position: levelFor, silence at the fader's bottom, and
    // no more than the mixer's +20 dB.
    static float heardLevelFor(float trimValue, float faderValue);
    // What a trim changes in what is heard, in dB against a trim of 1, at the last fader
    // position (the trim multiplies the fader position, so its effect depends on it).
    float heardTrimChange(float trimValue) const;

  private:
    bool _reportedNoMixer = false;
};

}  // namespace stagehand
