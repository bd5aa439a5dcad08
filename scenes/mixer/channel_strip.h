// One channel strip of the mixer screen: its name and help button, the trim, equaliser,
// compressor threshold and pan knobs, the solo and mute switches (on "CHnSolo" with its
// SoloHandler), the low cut button and the fader (on "CHnFader" with its VolumeHandler). Main
// thread only; everything made belongs to the parent given.
#pragma once

#include <array>
#include <string>

#include "app/mixer/mixer_link.h"
#include "engine/audio/sound_source.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace stagehand {

class StateSelector;

struct MixerChannel {
    int number;             // 1..3
    const char* name;       // what the stem is, shown on the strip
    const char* stem;       // the recording's resource path
    const char* helpState;  // the help text its "?" button shows
};

// The knob centres in a strip (canvas units from its top-left corner, y down): two columns of
// three rows, in the order trim, high, mid, low, compressor threshold, pan.
inline constexpr std::array<Vec2, 6> kStripKnobCentres{
    {{85, 160}, {245, 160}, {85, 330}, {245, 330}, {85, 500}, {245, 500}}};

// The strip with its top-left corner at `topLeft` of `parent`. `sources` are the three channels'
// sound sources, in channel order.
void makeChannelStrip(SceneObject& parent, const MixerChannel& channel, Vec2 topLeft,
                      const std::array<Ref<SoundSource>, 3>& sources, StateSelector& states,
                      const MixerLink& mixer);

}  // namespace stagehand
