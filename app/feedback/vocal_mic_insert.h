// The ringing trainer's vocal microphone as the mixer's audio thread plays it: a sound source's
// insert that runs the FeedbackLoop on what the source plays (the singer) plus the stage's own
// quiet noise at the microphone, and puts the PA's output on both channels, so the source's
// output and tap are what the PA plays. The fader, the notches and the stage noise are set from
// the main thread without locks: the fader and the noise as atomics, the notches through a
// preallocated queue the audio thread drains at each block. Another room (another exercise)
// is another insert, swapped in through the source.
//
// The main thread keeps a copy of the strip as set (strip()), for measuring and scoring; the
// loop itself belongs to the audio thread once the insert is set on a source.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "app/feedback/feedback_loop.h"
#include "engine/audio/realtime/control_block.h"
#include "engine/audio/realtime/pink_noise.h"
#include "engine/audio/realtime/spsc_queue.h"
#include "engine/audio/realtime/voice_insert.h"

namespace stagehand {

class VocalMicInsert final : public realtime::VoiceInsert {
  public:
    static constexpr float kStageNoise = 0.00316f;  // RMS at the microphone: -50 dB of full scale

    explicit VocalMicInsert(const RoomModel& room, std::uint32_t noiseSeed = 0x5ea9e);

    // ---- Main thread ----
    const RoomModel& room() const { return room_; }
    // The strip as set from here (what the audio thread has or is about to have).
    const StripEq& strip() const { return strip_; }
    void setFader(float decibels);
    float fader() const { return faderDb_.load(std::memory_order_relaxed); }
    // False (logged) when the notch could not be passed on (the queue is full: the audio thread
    // has not run for many changes).
    bool setNotch(std::size_t index, const NotchSetting& notch);
    // The RMS of the stage's noise at the microphone (0: none).
    void setStageNoise(float rms) { noise_.store(rms, std::memory_order_relaxed); }
    // How far the limiter held the PA down at the end of the last block (1: not at all).
    float limiterGain() const { return limiter_.load(std::memory_order_relaxed); }

    // ---- Audio thread ----
    void process(float* interleaved, std::size_t frames) noexcept override;

  private:
    struct NotchChange {
        std::size_t index = 0;
        NotchSetting notch;
    };

    RoomModel room_;
    StripEq strip_;  // main thread

    std::atomic<float> faderDb_{-20};
    std::atomic<float> noise_{kStageNoise};
    std::atomic<float> limiter_{1};
    realtime::SpscQueue<NotchChange> changes_;

    // Audio thread only.
    FeedbackLoop loop_;
    realtime::PinkNoise stage_;
    float faderSet_;
    float mic_[realtime::kControlFrames] = {};
    float pa_[realtime::kControlFrames] = {};
};

}  // namespace stagehand
