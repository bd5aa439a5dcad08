// Rendering of one sound source; see voice.h. Audio thread, except the constructor (main thread).
#include "engine/audio/realtime/voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stagehand::realtime {

namespace {
// SmoothedValue turns this into a step per control block, closing about 63% of the gap in this
// time. Until both gains have settled, a clip at the output's rate takes renderGeneral instead of
// the faster renderSteady.
constexpr float kGainTime = 0.005f;  // seconds: volume, pan and mute changes

// Weights times consecutive samples, in four running sums so the adds need not wait on each other.
float dot(const float* weights, const float* samples, int taps) noexcept {
    float s[4] = {0, 0, 0, 0};
    int k = 0;
    // The loop handles whole groups of four and the next one adds the rest to the first sum: 10
    // taps make two rounds here, then two single products. The samples must lie next to each
    // other, so only mono windows come here.
    for (; k + 4 <= taps; k += 4)
        for (int j = 0; j < 4; ++j) s[j] += weights[k + j] * samples[k + j];
    for (; k < taps; ++k) s[0] += weights[k] * samples[k];
    return (s[0] + s[1]) + (s[2] + s[3]);
}
}  // namespace

PanGains panGains(float pan, int clipChannels) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // For example, a stereo clip at pan 0.5 has angle 3 * pi / 8: the right side stays at 1 and
    // the left gets 1.4142 * 0.3827 = 0.5412. A mono clip at the same pan gets 0.3827 and 0.9239.
    const float angle = (p + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    // cos(pi/2) is not exactly 0 in floats; a side never goes negative.
    const float left = std::max(0.0f, std::cos(angle));
    const float right = std::max(0.0f, std::sin(angle));
    if (clipChannels < 2) return {left, right};
    // Stereo: the near side stays at unity, the far side follows the same law from the centre.
    return {p <= 0 ? 1.0f : std::numbers::sqrt2_v<float> * left,
            p >= 0 ? 1.0f : std::numbers::sqrt2_v<float> * right};
}

Voice::Voice(int outputRate) : outputRate_(outputRate), kernel_(BandLimitedKernel::shared()) {
    gainLeft_.configure(kGainTime, outputRate);
    gainRight_.configure(kGainTime, outputRate);
}

// Leaves the voice stopped at the start of the new clip; play() must follow for it to sound. clip_
// and stream_ are replaced before rewind(), so the restart reaches the new clip's stream or signal
// and not the old one's.
void Voice::setClip(const ClipData& clip) {
    clip_ = clip;
    stream_ = clip.stream;
    // Equal rates divide to exactly 1.0, which render() tests to bypass the kernel; a missing rate
    // counts as equal. A 44100 Hz clip on a 48000 Hz output moves 0.91875 clip frames per output
    // frame.
    step_ = clip.sampleRate > 0 && outputRate_ > 0 ? double(clip.sampleRate) / outputRate_ : 1.0;
    reach_ = step_ == 1.0 ? 0 : BandLimitedKernel::reach(clip.sampleRate, outputRate_);
    kernelScale_ = BandLimitedKernel::scale(clip.sampleRate, outputRate_);
    lastPan_ = 2;  // the pan law depends on the channel count
    rewind();
    state_ = State::Stopped;
}

// Clears the whole playing position together: a streamed clip is read at loops_ * frames +
// cursor_, so a count left from the last run would ask for the wrong pass. It leaves state_ alone;
// callers set that themselves.
void Voice::rewind() {
    cursor_ = 0;
    looped_ = false;
    loops_ = 0;
    delay_ = 0;
    if (stream_) stream_->restart();
    if (clip_.signal) clip_.signal->restart();
}

// Reads the main thread's controls and only sets targets; the caller then either ramps to them
// (beginBlock) or jumps to them (play, resume). The sine and cosine are computed again only when
// the pan has changed.
void Voice::targetGains() {
    const float pan = pan_.load(std::memory_order_relaxed);
    if (pan != lastPan_) {
        const PanGains g = panGains(pan, clip_.channels);
        panLeft_ = g.left;
        panRight_ = g.right;
        lastPan_ = pan;
    }
    // Mute is a target of zero volume, so it fades like a volume change, and the cursor keeps
    // moving while muted.
    const float volume = muted_.load(std::memory_order_relaxed)
                             ? 0.0f
                             : std::clamp(volume_.load(std::memory_order_relaxed), 0.0f, 1.0f);
    gainLeft_.setTarget(volume * panLeft_);
    gainRight_.setTarget(volume * panRight_);
}

void Voice::play(std::int64_t delayFrames) {
    rewind();
    delay_ = std::max<std::int64_t>(delayFrames, 0);
    state_ = delay_ > 0 ? State::Waiting : State::Playing;
    // The targets must be refreshed before the resets, which copy them. The jump drops what was
    // left of an earlier ramp, so the first sample already has the set volume.
    targetGains();
    gainLeft_.reset(gainLeft_.target());
    gainRight_.reset(gainRight_.target());
}

void Voice::pause() {
    if (state_ == State::Playing || state_ == State::Waiting) {
        // Remembered so that a voice paused during its start delay goes back to waiting out the
        // rest of delay_. Pausing twice changes nothing, since Paused fails the test above and
        // cannot overwrite this.
        stateBeforePause_ = state_;
        state_ = State::Paused;
    }
}

void Voice::resume() {
    if (state_ != State::Paused) return;
    state_ = stateBeforePause_;
    targetGains();
    gainLeft_.reset(gainLeft_.target());
    gainRight_.reset(gainRight_.target());
}

void Voice::stop() {
    rewind();
    state_ = State::Stopped;
}

void Voice::beginBlock() {
    targetGains();
    gainLeft_.beginBlock();
    gainRight_.beginBlock();
}

// Builds the chunk in scratch_, then runs the insert, the bus and the tap on it in every state, so
// a paused or stopped voice still passes on silence. frames must not exceed kControlFrames, the
// size of scratch_ in stereo frames.
void Voice::render(float* bus, std::size_t offset, std::size_t frames) noexcept {
    float* out = scratch_;
    std::size_t f = 0;
    if (stream_) stream_->beginRead();
    if (state_ == State::Waiting) {
        const auto wait =
            static_cast<std::size_t>(std::min<std::int64_t>(delay_, std::int64_t(frames)));
        std::fill_n(out, wait * 2, 0.0f);
        // The delay may span many calls or end inside one: with 10 frames left and a chunk of 64,
        // frames 0 to 9 are silent, the state changes to Playing, and the branches below fill
        // frames 10 to 63 in the same call.
        delay_ -= std::int64_t(wait);
        f = wait;
        if (delay_ == 0) state_ = State::Playing;
    }
    if (state_ == State::Playing && clip_.signal) {
        f = renderSignal(out, offset, f, frames);
    } else if (state_ == State::Playing && clip_.frames > 0) {
        if (step_ != 1.0)
            f = renderResampled(out, offset, f, frames);
        else if (!gainLeft_.moving() && !gainRight_.moving())
            f = renderSteady(out, f, frames);
        else
            f = renderGeneral(out, offset, f, frames);
    }
    std::fill(out + 2 * f, out + 2 * frames, 0.0f);
    if (insert_) insert_->process(out, frames);
    for (std::size_t i = 0; i < frames * 2; ++i) bus[i] += out[i];
    tap_.write(out, frames);
    // The oldest frame the next call may read: the kernel's window behind the cursor.
    if (stream_)
        stream_->release(loops_ * std::int64_t(clip_.frames) + std::int64_t(cursor_) - 2 * reach_);
}

// Works in runs that end at the chunk's end, the clip's end or, for a stream, where streamRun cuts
// them. cursor_ holds a whole number here, because at this rate it starts at 0 and moves by 1.
std::size_t Voice::renderSteady(float* out, std::size_t f, std::size_t frames) noexcept {
    // Same rate, gains settled: whole clip frames, straight through.
    const std::size_t channels = std::size_t(clip_.channels);
    const float gl = gainLeft_.current(), gr = gainRight_.current();
    auto at = static_cast<std::size_t>(cursor_);
    while (f < frames) {
        std::size_t run = std::min(frames - f, clip_.frames - at);
        const float* src = stream_ ? streamRun(at, run) : clip_.samples + at * channels;
        if (channels == 1) {
            for (std::size_t i = 0; i < run; ++i) {
                out[2 * (f + i)] = src[i] * gl;
                out[2 * (f + i) + 1] = src[i] * gr;
            }
        } else {
            for (std::size_t i = 0; i < run; ++i) {
                out[2 * (f + i)] = src[i * channels] * gl;
                out[2 * (f + i) + 1] = src[i * channels + 1] * gr;
            }
        }
        f += run;
        at += run;
        if (at == clip_.frames) {
            at = 0;
            if (!loop_) {
                rewind();
                state_ = State::Stopped;
                return f;
            }
            // A stream's position goes on rising over the wrap: with 1000 frames, frame 0 of the
            // second pass is read as 1000.
            ++loops_;
        }
    }
    cursor_ = double(at);
    return f;
}

std::size_t Voice::renderSignal(float* out, std::size_t offset, std::size_t f,
                                std::size_t frames) noexcept {
    // The mono samples go first into the right half of the stereo scratch, then spread out from
    // the left, so each frame is read before it is written over.
    float* mono = out + frames;
    // Starting at mono + f keeps the samples clear of the silent frames of a delay. With 4 frames
    // the mono half is out[4..7]; frame 2 writes out[4] and out[5], whose samples frames 0 and 1
    // have already used.
    clip_.signal->render(mono + f, frames - f);
    for (std::size_t i = f; i < frames; ++i) {
        const float s = mono[i];
        out[2 * i] = s * gainLeft_.at(offset + i);
        out[2 * i + 1] = s * gainRight_.at(offset + i);
    }
    cursor_ += double(frames - f);
    return frames;
}

std::size_t Voice::renderGeneral(float* out, std::size_t offset, std::size_t f,
                                 std::size_t frames) noexcept {
    // Any rate (linear interpolation between clip frames), gains ramping.
    const std::size_t channels = std::size_t(clip_.channels);
    const double length = double(clip_.frames);
    for (; f < frames; ++f) {
        const auto i0 = static_cast<std::size_t>(cursor_);
        const float frac = static_cast<float>(cursor_ - double(i0));
        std::size_t i1 = i0 + 1;
        // The last frame of a clip that does not loop blends towards silence. In a looping clip it
        // blends towards the first frame, which a stream finds at i0 + 1, in its next pass, and
        // not at index 0.
        const bool hasNext = i1 < clip_.frames || loop_;
        if (i1 >= clip_.frames) i1 = 0;
        const float* a = stream_ ? streamFrame(std::int64_t(i0)) : clip_.samples + i0 * channels;
        const float* b = !hasNext  ? kSilentFrame
                         : stream_ ? streamFrame(std::int64_t(i0) + 1)
                                   : clip_.samples + i1 * channels;
        const float al = a[0], ar = channels > 1 ? a[1] : a[0];
        const float bl = hasNext ? b[0] : 0.0f;
        const float br = hasNext ? (channels > 1 ? b[1] : b[0]) : 0.0f;
        out[2 * f] = (al + frac * (bl - al)) * gainLeft_.at(offset + f);
        out[2 * f + 1] = (ar + frac * (br - ar)) * gainRight_.at(offset + f);
        // Frame f is already written when the clip ends, so it counts as rendered and render()
        // silences only what follows it.
        if (!advance(length, length)) return f + 1;
    }
    return f;
}

bool Voice::advance(double end, double length) noexcept {
    cursor_ += step_;
    if (cursor_ < end) return true;
    if (!loop_) {
        rewind();
        state_ = State::Stopped;
        return false;
    }
    // The remainder keeps the fraction, so the loop stays in time: with 1000 frames, 999.5 +
    // 0.91875 wraps to 0.41875 and not to 0.
    cursor_ = std::fmod(cursor_, length);
    looped_ = true;
    ++loops_;
    return true;
}

const float* Voice::windowFrame(std::int64_t i) const noexcept {
    const auto length = std::int64_t(clip_.frames);
    // Reached while a clip that does not loop plays out its tail, when the window's newest frames
    // lie beyond the clip's end.
    if (i >= length) return kSilentFrame;
    if (i < 0) {
        if (!looped_) return kSilentFrame;
        if (stream_) return streamFrame(i);  // a streamed clip is longer than any window
        // In C++ the remainder of a negative number is negative or zero, hence the correction
        // below: with 5 frames, index -7 gives -2, then 3.
        i %= length;                         // a clip shorter than the kernel wraps more than once
        if (i < 0) i += length;
    }
    if (stream_) return streamFrame(i);
    return clip_.samples + std::size_t(i) * std::size_t(clip_.channels);
}

// May return fewer frames than asked for; renderSteady moves on by the cut run and calls again.
// Missing frames also move the cursor, so a late decode leaves a gap but does not shift the sound
// after it.
const float* Voice::streamRun(std::size_t at, std::size_t& run) noexcept {
    const float* first = nullptr;
    if (const std::size_t got =
            stream_->run(loops_ * std::int64_t(clip_.frames) + std::int64_t(at), run, first)) {
        run = got;
        return first;
    }
    // Not decoded in time: silence, as many frames as the silent buffer holds.
    run = std::min(run, std::size_t(kControlFrames * 2) / std::size_t(clip_.channels));
    stream_->countMissing(run);
    return kSilentRun;
}

const float* Voice::streamFrame(std::int64_t i) const noexcept {
    if (const float* frame = stream_->frame(loops_ * std::int64_t(clip_.frames) + i)) return frame;
    stream_->countMissing(1);
    return kSilentFrame;
}

const float* Voice::streamWindow(std::int64_t first, int taps, std::size_t& stride) noexcept {
    const float* in = nullptr;
    // Reading in place needs the whole window in one piece; a shorter run is gathered frame by
    // frame, with silence only for the frames that are missing.
    if (stream_->run(loops_ * std::int64_t(clip_.frames) + first, std::size_t(taps), in) ==
        std::size_t(taps)) {
        stride = std::size_t(clip_.channels);
        return in;
    }
    // The caller must use this stride and not the channel count: a clip of 6 channels has stride 6
    // in place but 2 when gathered. Mono has 1 both ways, as dot() needs.
    stride = clip_.channels > 1 ? 2 : 1;
    for (int k = 0; k < taps; ++k) {
        const float* frame = streamFrame(first + k);
        gathered_[std::size_t(k) * stride] = frame[0];
        if (stride == 2) gathered_[std::size_t(k) * 2 + 1] = frame[1];
    }
    return gathered_;
}

std::size_t Voice::renderResampled(float* out, std::size_t offset, std::size_t f,
                                   std::size_t frames) noexcept {
    const std::size_t channels = std::size_t(clip_.channels);
    const double length = double(clip_.frames);
    // A clip that does not loop ends once the kernel's window has passed its last frame.
    const double end = loop_ ? length : length + 2.0 * reach_;
    const int taps = 2 * reach_;
    for (; f < frames; ++f) {
        // The whole part picks the window's frames and the fraction picks the weights, which are
        // computed anew for each output frame.
        const double whole = std::floor(cursor_);
        const auto i0 = static_cast<std::int64_t>(whole);
        kernel_.weights(static_cast<float>(cursor_ - whole), kernelScale_, reach_, weights_);
        // The window's frames i0 - 2 * reach + 1 .. i0, centred reach frames behind the cursor.
        const std::int64_t first = i0 - taps + 1;
        float left = 0, right = 0;
        // The fast path is for windows that lie wholly inside the clip. Near the start, or in the
        // tail, windowFrame decides for each frame between the clip, its previous pass and
        // silence.
        if (first >= 0 && i0 < std::int64_t(clip_.frames)) {
            std::size_t stride = channels;
            const float* src = stream_ ? streamWindow(first, taps, stride)
                                       : clip_.samples + std::size_t(first) * channels;
            if (channels == 1) {
                left = dot(weights_, src, taps);
                right = left;
            } else {
                for (int k = 0; k < taps; ++k) {
                    left += weights_[k] * src[std::size_t(k) * stride];
                    right += weights_[k] * src[std::size_t(k) * stride + 1];
                }
            }
        } else {
            for (int k = 0; k < taps; ++k) {
                const float* frame = windowFrame(first + k);
                left += weights_[k] * frame[0];
                right += weights_[k] * (channels > 1 ? frame[1] : frame[0]);
            }
        }
        out[2 * f] = left * gainLeft_.at(offset + f);
        out[2 * f + 1] = right * gainRight_.at(offset + f);
        if (!advance(end, length)) return f + 1;
    }
    return f;
}

std::int64_t Voice::heardPosition() const noexcept {
    if (clip_.signal) return static_cast<std::int64_t>(cursor_);
    const auto length = std::int64_t(clip_.frames);
    // Takes off the kernel's lag, which is 0 at the output's own rate. With a reach of 16, a
    // looped clip of 1000 frames and the cursor at 5, frame 989 is heard; before the first wrap it
    // would report 0. The clamp below holds the tail at the last frame.
    auto heard = static_cast<std::int64_t>(cursor_) - reach_;
    if (heard < 0) heard = looped_ && length > 0 ? heard + length : 0;
    return std::clamp<std::int64_t>(heard, 0, std::max<std::int64_t>(length - 1, 0));
}

void Voice::publish() {
    // The position is stored before the flag, so a main thread that sees the new flag and then
    // reads the position gets one at least as recent. A voice waiting out its delay counts as
    // playing, a paused one does not.
    position_.store(heardPosition(), std::memory_order_release);
    playing_.store(state_ == State::Playing || state_ == State::Waiting, std::memory_order_release);
}

}  // namespace stagehand::realtime
