// The trainer's feedback loop; see feedback_loop.h.
#include "app/feedback/feedback_loop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/feedback/sections.h"

namespace stagehand {

namespace {
// Two lanes of doubles: two of the room's resonances step together.
typedef double Lanes __attribute__((vector_size(16)));
}  // namespace

FeedbackLoop::FeedbackLoop(const RoomModel& room) : room_(room), strip_(room.sampleRate) {
    room_.delaySamples = std::max(room_.delaySamples, 1);
    std::size_t size = 1;
    while (size <= std::size_t(room_.delaySamples)) size *= 2;
    sent_.assign(size, 0.0);
    mask_ = size - 1;
    for (std::size_t i = 0; i < RoomModel::kResonances; ++i)
        resonances_[i] =
            bandPassSection(room_.resonances[i].frequency, room_.resonances[i].q, room_.sampleRate);
    release_ = 1 - std::exp(-1.0 / (double(kReleaseSeconds) * room_.sampleRate));
    setFader(faderDb_);
}

void FeedbackLoop::setFader(float decibels) {
    faderDb_ = decibels;
    fader_ = std::pow(10.0, double(decibels) / 20);
}

void FeedbackLoop::reset() {
    std::fill(sent_.begin(), sent_.end(), 0.0);
    for (meter::Biquad& r : resonances_) r.clear();
    strip_.clear();
    limiterGain_ = 1;
}

void FeedbackLoop::process(std::span<const float> source, std::span<float> out) noexcept {
    const std::size_t count = std::min(source.size(), out.size());
    const std::size_t delay = std::size_t(room_.delaySamples);
    // In pieces no longer than the delay: what comes back from the room during a piece left the
    // PA before it, so the room's part and the strip's each run over the whole piece.
    const std::size_t piece = std::min(delay, kPiece);
    // Local copies, so nothing the loop writes can alias them and they stay in registers; the
    // resonances two to a pair of lanes (the last pair's second lane idle, all zero), each lane
    // doing what one resonance's step does, so they run as vectors.
    constexpr std::size_t R = RoomModel::kResonances;
    constexpr std::size_t P = (R + 1) / 2;
    Lanes b0[P], b2[P], na1[P], a2[P], s1[P], s2[P];
    for (std::size_t r = 0; r < 2 * P; ++r) {
        const bool on = r < R;
        b0[r / 2][r % 2] = on ? resonances_[r].b0 : 0;  // a band-pass: b1 = 0, b2 = -b0
        b2[r / 2][r % 2] = on ? resonances_[r].b2 : 0;
        na1[r / 2][r % 2] = on ? -resonances_[r].a1 : 0;
        a2[r / 2][r % 2] = on ? resonances_[r].a2 : 0;
        s1[r / 2][r % 2] = on ? resonances_[r].s1 : 0;
        s2[r / 2][r % 2] = on ? resonances_[r].s2 : 0;
    }
    std::array<double, R> gains;
    for (std::size_t r = 0; r < R; ++r) gains[r] = room_.resonances[r].gain;
    const double leak = room_.leak, fader = fader_, release = release_;
    double limiter = limiterGain_;
    std::size_t write = write_;
    double* sent = sent_.data();
    // The room's part for the sample the PA will send at `w`: what comes back from the PA through
    // the room, on top of the singer.
    const auto room = [&](std::size_t w, float singer) {
        const double heard = sent[(w - delay) & mask_];
        const Lanes h = {heard, heard};
        Lanes y[P];
        for (std::size_t p = 0; p < P; ++p) {
            y[p] = b0[p] * h + s1[p];
            s1[p] = na1[p] * y[p] + s2[p];
            s2[p] = b2[p] * h - a2[p] * y[p];
        }
        double back = leak * heard;
        for (std::size_t r = 0; r < R; ++r) back += gains[r] * y[r / 2][r % 2];
        return double(singer) + back;
    };
    // Fader, then the ceiling: the gain drops at once to what keeps the sample under it and
    // recovers over the release time. What the PA sends at `w`.
    const auto send = [&](double strip, std::size_t w) {
        const double x = fader * strip;
        const double size = std::fabs(x);
        // At rest (nothing over the ceiling, fully recovered) it has nothing to do.
        if (limiter < 1 || size > double(kCeiling)) {
            const double allowed = size > double(kCeiling) ? double(kCeiling) / size : 1.0;
            limiter = std::min(allowed, limiter + (1 - limiter) * release);
            if (limiter > 1 - 1e-9) limiter = 1;
        }
        const double y = x * limiter;
        sent[w & mask_] = y;
        return float(y);
    };
    // Piece by piece: the room's part of a piece, the strip over it, then the PA's samples. The
    // room's part of the next piece runs beside the PA's samples of this one (it hears only what
    // the PA sent a delay or more before, which is sent by then), so the limiter's recursion and
    // the resonances' overlap.
    double* now = mic_[0].data();
    double* next = mic_[1].data();
    std::size_t n = std::min(piece, count);
    for (std::size_t i = 0; i < n; ++i) now[i] = room(write + i, source[i]);
    for (std::size_t at = 0; at < count;) {
        strip_.process(now, n);
        const std::size_t nextAt = at + n;
        const std::size_t nextN = std::min(piece, count - nextAt);  // never longer than this one
        std::size_t i = 0;
        for (; i < nextN; ++i) {
            out[at + i] = send(now[i], write + i);
            next[i] = room(write + n + i, source[nextAt + i]);
        }
        for (; i < n; ++i) out[at + i] = send(now[i], write + i);
        write += n;
        at = nextAt;
        n = nextN;
        std::swap(now, next);
    }
    for (std::size_t r = 0; r < R; ++r) {
        resonances_[r].s1 = s1[r / 2][r % 2];
        resonances_[r].s2 = s2[r / 2][r % 2];
    }
    limiterGain_ = limiter;
    write_ = write;
}

}  // namespace stagehand
