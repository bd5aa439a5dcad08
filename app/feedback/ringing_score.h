// The ringing trainer's scoring, by measurement. The gain before feedback is the fader setting at
// which the feedback finder, listening to the PA, first hears the loop ring (found by halving the
// fader's range; each try runs the loop on quiet pink noise for a second). The score is the gain
// won against the untouched strip minus the tone lost: the energy the notches take out of a
// pink-noise pass, in dB. Main thread; each measurement runs a few seconds of signal at once.
#pragma once

#include <cstddef>

#include "app/feedback/notch_suggestion.h"
#include "app/feedback/room_model.h"
#include "app/feedback/strip_eq.h"

namespace stagehand {

struct GainBeforeFeedback {
    float fader = 0;        // dB: the highest setting found not to ring
    double frequency = 0;   // Hz: where it rang one step above (0 when it never rang)
    NotchSuggestion notch;  // the finder's suggestion for that ring
};

struct RingOutScore {
    float gained = 0;    // dB of fader won against the untouched strip
    float toneLost = 0;  // dB of pink-noise energy the notches take out
    float score = 0;     // gained - kToneWeight * toneLost
    std::size_t notches = 0;
};

inline constexpr float kToneWeight = 10;
// The range searched and how finely.
inline constexpr float kLowestFader = -40, kHighestFader = 20, kFaderResolution = 0.25f;

// The strip's notches and high-pass as set in strip; its state is not touched.
GainBeforeFeedback measureGainBeforeFeedback(const RoomModel& room, const StripEq& strip);
float toneLost(const StripEq& strip);
// untouched: the same room's gain before feedback with no notches.
RingOutScore scoreRingOut(const GainBeforeFeedback& untouched, const GainBeforeFeedback& now,
                          const StripEq& strip);

}  // namespace stagehand
