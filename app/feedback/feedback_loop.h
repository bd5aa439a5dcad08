// The ringing trainer's vocal microphone on stage: what the singer gives the microphone, plus what
// comes back from the PA through the room, goes through the strip (high-pass, notches, fader) to
// the PA, through a safety limiter that never lets it past -1 dB of full scale, and round again.
// With the strip's gain below the loop's margin a burst dies away; above it the frequency where
// the room's peaks and the loop's phase line up grows into a howl, held at the limiter.
//
// Made and set up on the main thread; process() is real-time safe (no allocation, no locks, no
// waits) and belongs to one thread at a time. Settings are changed between process() calls by
// the thread that owns the loop.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "app/feedback/room_model.h"
#include "app/feedback/strip_eq.h"
#include "app/meter/biquad.h"

namespace stagehand {

class FeedbackLoop {
  public:
    static constexpr float kCeiling = 0.89125094f;  // -1 dB of full scale
    static constexpr float kReleaseSeconds = 0.2f;  // the limiter's recovery

    explicit FeedbackLoop(const RoomModel& room);

    const RoomModel& room() const { return room_; }
    StripEq& strip() { return strip_; }
    const StripEq& strip() const { return strip_; }
    void setFader(float decibels);
    float fader() const { return faderDb_; }

    // source: what the singer gives the microphone; out (the same length): what the PA plays.
    void process(std::span<const float> source, std::span<float> out) noexcept;
    // Silence everywhere: the room, the strip and the limiter forget what they held.
    void reset();
    // How far the limiter holds the PA down now (1 = not at all).
    float limiterGain() const { return float(limiterGain_); }

  private:
    RoomModel room_;
    StripEq strip_;
    std::array<meter::Biquad, RoomModel::kResonances> resonances_{};
    static constexpr std::size_t kPiece = 64;          // samples worked on together
    std::array<std::array<double, kPiece>, 2> mic_{};  // this piece and the next
    std::vector<double> sent_;  // what the PA played, a ring at least a delay long
    std::size_t mask_ = 0, write_ = 0;
    float faderDb_ = -20;
    double fader_ = 0.1;
    double limiterGain_ = 1;
    double release_ = 0;
};

}  // namespace stagehand
