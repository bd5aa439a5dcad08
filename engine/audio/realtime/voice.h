// The audio-thread side of one sound source: which clip it plays, where, in what state, with what
// gains, and the tap of what it last played. Created and owned by the main thread (a SoundSource
// holds it); the audio thread renders it after an AddVoice command and stops touching it once a
// RemoveVoice command is applied. Volume, pan and mute are atomics the main thread writes; the
// position and playing flag are atomics the audio thread publishes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/audio/realtime/band_limited_kernel.h"
#include "engine/audio/realtime/clip_data.h"
#include "engine/audio/realtime/clip_stream.h"
#include "engine/audio/realtime/sample_tap.h"
#include "engine/audio/realtime/signal_feed.h"
#include "engine/audio/realtime/smoothed_value.h"
#include "engine/audio/realtime/voice_insert.h"

namespace stagehand::realtime {

class Voice {
  public:
    explicit Voice(int outputRate);
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // ---- Main thread ----
    void setVolume(float linear) { volume_.store(linear, std::memory_order_relaxed); }
    void setPan(float pan) { pan_.store(pan, std::memory_order_relaxed); }
    void setMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
    // Published by the audio thread after each render call.
    std::int64_t publishedPosition() const { return position_.load(std::memory_order_acquire); }
    bool publishedPlaying() const { return playing_.load(std::memory_order_acquire); }
    const SampleTap& tap() const { return tap_; }

    // ---- Audio thread (through commands) ----
    void setClip(const ClipData& clip);
    void setLoop(bool loop) { loop_ = loop; }
    void setRoute(int group) { route_ = group; }
    int route() const { return route_; }
    void setInsert(VoiceInsert* insert) { insert_ = insert; }
    void play(std::int64_t delayFrames);  // from the start, after a delay
    void pause();
    void resume();
    void stop();

    // At a control block start: steps the gains.
    void beginBlock();
    // Renders the next `frames` frames (frames [offset, offset + frames) of the current control
    // block), adds them into bus (interleaved stereo, from its start) and appends them to the tap.
    void render(float* bus, std::size_t offset, std::size_t frames) noexcept;
    // After a render call: makes position and state visible to the main thread.
    void publish();

  private:
    enum class State { Stopped, Waiting, Playing, Paused };

    void targetGains();
    void rewind();
    // Render frames [f, frames) of the chunk into out; return where the clip stopped (frames when
    // it plays on).
    std::size_t renderSteady(float* out, std::size_t f, std::size_t frames) noexcept;
    // A computed signal: mono at the output's rate, endless.
    std::size_t renderSignal(float* out, std::size_t offset, std::size_t f,
                             std::size_t frames) noexcept;
    std::size_t renderGeneral(float* out, std::size_t offset, std::size_t f,
                              std::size_t frames) noexcept;
    // A clip at another rate than the output's, through the band-limited kernel. The kernel
    // reads only frames at or before the cursor (never ahead of a capture writing the clip), so
    // what is heard lags the cursor by reach_ clip frames; a clip that does not loop plays on
    // until the window has left its last frame.
    std::size_t renderResampled(float* out, std::size_t offset, std::size_t f,
                                std::size_t frames) noexcept;
    // Moves the cursor one output frame on; at `end` a looping clip wraps by `length`, another
    // stops (false).
    bool advance(double end, double length) noexcept;
    // The clip frame at index i of the kernel's window: before the start it is the clip's end
    // once the clip has looped, silence before that; past the end, silence.
    const float* windowFrame(std::int64_t i) const noexcept;
    // The clip frame being heard, for the main thread.
    std::int64_t heardPosition() const noexcept;
    // A streamed clip: frame i of the current pass through the clip (i may reach into the one
    // before or after), or silence, counted as missing, when the ring does not hold it yet.
    const float* streamFrame(std::int64_t i) const noexcept;
    // A streamed clip: up to `run` frames from clip frame `at` of this pass that lie next to each
    // other (run is cut to what is there), or silence, counted as missing.
    const float* streamRun(std::size_t at, std::size_t& run) noexcept;
    // The `taps` frames of a kernel window from clip frame `first`: their first sample and the
    // distance between frames. Read in place, or gathered (left and right) when they are not
    // next to each other.
    const float* streamWindow(std::int64_t first, int taps, std::size_t& stride) noexcept;

    // Main thread writes, audio thread reads.
    std::atomic<float> volume_{1};
    std::atomic<float> pan_{0};
    std::atomic<bool> muted_{false};
    // Audio thread writes, main thread reads.
    std::atomic<std::int64_t> position_{0};
    std::atomic<bool> playing_{false};

    // Audio thread only.
    ClipData clip_{};
    double step_ = 1;         // clip frames per output frame
    double cursor_ = 0;       // in clip frames
    bool looped_ = false;     // the cursor has wrapped at least once since the start
    std::int64_t loops_ = 0;  // wraps since the start: a streamed clip's pass is loops_ * frames
    ClipStream* stream_ = nullptr;
    VoiceInsert* insert_ = nullptr;
    std::int64_t delay_ = 0;  // output frames until a delayed start
    State state_ = State::Stopped;
    State stateBeforePause_ = State::Stopped;
    bool loop_ = false;
    int route_ = -1;
    int outputRate_;
    float lastPan_ = 2;  // outside -1..1: the pan gains are computed at the first block
    float panLeft_ = 1, panRight_ = 1;
    SmoothedValue gainLeft_, gainRight_;
    float scratch_[kControlFrames * 2] = {};
    // The band-limited path: the kernel, its reach and scale for this clip's rate, and room for
    // one window's weights.
    const BandLimitedKernel& kernel_;
    int reach_ = 0;
    float kernelScale_ = 1;
    float weights_[2 * BandLimitedKernel::kMaxReach] = {};
    static constexpr float kSilentFrame[2] = {0, 0};
    SampleTap tap_;
    // A streamed clip: a kernel window gathered (left and right), and silence to play from.
    float gathered_[2 * 2 * BandLimitedKernel::kMaxReach] = {};
    static constexpr float kSilentRun[kControlFrames * 2] = {};
};

// The constant-power pan law: gains of the left and right side for a pan of -1 (left) .. 1
// (right). A mono clip feeds both sides, cos and sin of (pan + 1) * pi / 4 (centre: 0.7071 each,
// the power constant); a stereo clip keeps both sides at unity in the centre and, panned, keeps
// the near side at unity while the far side falls by the same law, scaled to unity at the centre.
struct PanGains {
    float left, right;
};
PanGains panGains(float pan, int clipChannels);

}  // namespace stagehand::realtime
