// The howling detector; see feedback_detector.h.
#include "app/feedback/feedback_detector.h"

#include <algorithm>
#include <cmath>

namespace stagehand {

namespace {

// The band searched: below 60 Hz an 8,192-point frame cannot place a peak to 1/48 octave, and a
// stage's feedback lives well below 16 kHz.
constexpr double kLowestHz = 60, kHighestHz = 16000;
// Quieter peaks are left alone: at -70 dB of full scale nothing rings audibly yet.
constexpr float kMinLevel = -70;
// Peak-to-average: a peak must stand 15 dB above the band's mean bin power (its strong peaks left
// out). Pink noise or a mix
// sits 10-20 dB below its strongest bins on average; a howl soon passes 25 dB.
constexpr float kMinPeakToAverage = 20;
// Peak-to-neighbours: 10 dB above every bin 5 to 8 bins away. The window's main lobe ends 4 bins
// out, so a steady sine is 60 dB and more above those bins; a broad or moving peak (a voice with
// vibrato, a drum) spills into them.
constexpr int kNearestNeighbour = 5, kFarthestNeighbour = 8;
constexpr float kMinPeakToNeighbours = 10;
// Peak-to-harmonics: the peak must be 15 dB above the strongest of 2f, 3f, f/2 and f/3. Sung and
// played notes carry harmonics within about 10 dB of their strongest partial, and each partial of
// a note has another partial at one of those places; a feedback loop howls at a lone frequency.
constexpr float kMinPeakToHarmonics = 15;
// ... counting only what is a partial: 10 dB above the mean power of the bins 5 to 8 away (the
// strongest of five noise bins is seldom 5 dB above that mean, a partial is 20 dB and more).
constexpr float kMinPartialAboveSurroundings = 10;
// Persistence: found in 12 of the last 16 frames (about 0.27 s at 48 kHz), at one frequency within
// a bin. A kick drum's thump lasts about 0.2 s and falls in pitch; vibrato moves a peak by several
// bins within a cycle.
constexpr std::size_t kMinHits = 12;
constexpr float kMaxSpreadBins = 1.0f;
// A peak followed from frame to frame moves less than this.
constexpr float kMatchBins = 1.5f;
// Growth: a loop past its margin grows steadily in dB (the same dB per round trip); a held note
// holds or fades, a swelling one slows down as it reaches its level, a tremolo goes up and down.
// A peak is reported while it grows by 6 dB/s or more over the window, and by at least half that
// rate over the newest half of the window and, for a peak that was already there before, over
// twice the window. Pushed past its margin, a loop of a few ms grows by tens of dB/s; an electric
// piano's held notes swell and throb by up to about 4 dB/s over the window.
constexpr float kMinGrowth = 6;
// ... or, pushed far past its margin at once, a loop is at the limit of the system before it could
// be seen growing: a lone, persistent peak this loud (12 dB below full scale) is a howl whether it
// grows or not. Music seldom puts one partial this high without its harmonics.
constexpr float kHowlingLevel = -12;
constexpr float kMinRecentShare = 0.5f;
// A candidate 20 dB below the loudest it rang has been tamed: it no longer counts as ringing,
// though its peak may still stand in the spectrum.
constexpr float kQuietDrop = 20;
// A new report within this of a listed candidate renews it instead (1/24 octave).
constexpr double kSameFrequencyRatio = 1.0293;

float decibels(float magnitude) {
    return 20.0f * std::log10(std::max(magnitude, 1e-9f));
}

}  // namespace

FeedbackDetector::FeedbackDetector(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : 48000),
      binHz_(double(sampleRate_) / double(kAnalysisSize)) {
    // Plan and window made now, so no analysis allocates.
    std::array<float, kBins> scratch{};
    analyzer_.computeFromSamples(frame_, scratch, SpectrumWindow::BlackmanHarris);
}

void FeedbackDetector::reset() {
    ring_.fill(0);
    write_ = 0;
    sinceFrame_ = 0;
    taken_ = 0;
    frameIndex_ = 0;
    tracks_.fill(Track{});
    candidateCount_ = 0;
}

void FeedbackDetector::process(std::span<const float> samples) {
    std::size_t at = 0;
    while (at < samples.size()) {
        const std::size_t room = std::min(kHop - sinceFrame_, samples.size() - at);
        for (std::size_t i = 0; i < room; ++i) {
            ring_[write_] = samples[at + i];
            write_ = (write_ + 1) % kAnalysisSize;
        }
        at += room;
        sinceFrame_ += room;
        taken_ += room;
        if (sinceFrame_ == kHop) {
            sinceFrame_ = 0;
            analyse();
        }
    }
}

void FeedbackDetector::analyse() {
    // The ring in time order: oldest at write_.
    const std::size_t head = kAnalysisSize - write_;
    std::copy(ring_.begin() + std::ptrdiff_t(write_), ring_.end(), frame_.begin());
    std::copy(ring_.begin(), ring_.begin() + std::ptrdiff_t(write_),
              frame_.begin() + std::ptrdiff_t(head));
    analyzer_.computeFromSamples(frame_, magnitude_, SpectrumWindow::BlackmanHarris);
    follow(findPeaks());
    ++frameIndex_;
}

float FeedbackDetector::strongestNear(float bin, float halfWidth) const {
    const long from = std::max(1L, long(std::floor(bin - halfWidth)));
    const long to = std::min(long(kBins) - 1, long(std::ceil(bin + halfWidth)));
    float strongest = 0;
    for (long k = from; k <= to; ++k) strongest = std::max(strongest, magnitude_[std::size_t(k)]);
    return decibels(strongest);
}

bool FeedbackDetector::harmonicAround(float bin, float level) const {
    // Partials of real instruments sit a little off the exact multiples: allow 1 % and two bins.
    for (const float ratio : {2.0f, 3.0f, 0.5f, 1.0f / 3.0f}) {
        const float at = bin * ratio;
        const float halfWidth = std::max(2.0f, 0.01f * at);
        if (at - halfWidth < float(kFarthestNeighbour) + 1 ||
            at + halfWidth + float(kFarthestNeighbour) > float(kBins - 2))
            continue;
        const auto k = std::size_t(std::lround(at));
        const float partial = strongestNear(at, halfWidth);
        if (level - partial >= kMinPeakToHarmonics) continue;
        // Noise is not a partial: that must stand clear of the mean of the bins around it.
        double around = 0;
        for (int m = kNearestNeighbour; m <= kFarthestNeighbour; ++m)
            around +=
                double(magnitude_[k - std::size_t(m)]) * double(magnitude_[k - std::size_t(m)]) +
                double(magnitude_[k + std::size_t(m)]) * double(magnitude_[k + std::size_t(m)]);
        const int count = 2 * (kFarthestNeighbour - kNearestNeighbour + 1);
        if (partial - decibels(float(std::sqrt(around / count))) >= kMinPartialAboveSurroundings)
            return true;
    }
    return false;
}

std::size_t FeedbackDetector::findPeaks() {
    const auto lo = std::size_t(std::ceil(kLowestHz / binHz_));
    const auto hi =
        std::min(kBins - std::size_t(kFarthestNeighbour) - 1, std::size_t(kHighestHz / binHz_));
    // The band's mean power without its strong peaks (those ten times the plain mean), so one
    // loud howl does not hide the next.
    double power = 0;
    for (std::size_t k = lo; k <= hi; ++k) power += double(magnitude_[k]) * double(magnitude_[k]);
    const double plain = power / double(hi - lo + 1);
    double rest = 0;
    std::size_t restCount = 0;
    for (std::size_t k = lo; k <= hi; ++k) {
        const double p = double(magnitude_[k]) * double(magnitude_[k]);
        if (p <= 10 * plain) rest += p, ++restCount;
    }
    // Most bins fail the level and average tests: those are made on magnitudes, and only the
    // bins that pass are turned into decibels.
    const float average = float(std::sqrt(rest / double(std::max<std::size_t>(restCount, 1))));
    const float floor = std::max(std::pow(10.0f, kMinLevel / 20),
                                 average * std::pow(10.0f, kMinPeakToAverage / 20));

    std::size_t count = 0;
    for (std::size_t k = lo; k <= hi; ++k) {
        const float m = magnitude_[k];
        if (m < floor || !(m > magnitude_[k - 1] && m >= magnitude_[k + 1])) continue;
        float loudest = 0;
        for (int d = kNearestNeighbour; d <= kFarthestNeighbour; ++d)
            loudest =
                std::max({loudest, magnitude_[k - std::size_t(d)], magnitude_[k + std::size_t(d)]});
        const float b = decibels(m), neighbours = decibels(loudest);
        if (b - neighbours < kMinPeakToNeighbours) continue;
        // Quadratic through the three bins (in dB): vertex position, height and -3 dB width.
        const float a = decibels(magnitude_[k - 1]), c = decibels(magnitude_[k + 1]);
        const float curvature = a - 2 * b + c;  // negative at a maximum
        const float offset = curvature < 0 ? 0.5f * (a - c) / curvature : 0.0f;
        Peak p;
        p.bin = float(k) + offset;
        p.level = b - 0.25f * (a - c) * offset;
        if (harmonicAround(p.bin, p.level)) continue;
        p.height = p.level - neighbours;
        p.width = curvature < 0 ? 2.0f * std::sqrt(3.0f / (-0.5f * curvature)) : 1.0f;
        // Keep the strongest kMaxPeaks, strongest first.
        std::size_t at = count;
        while (at > 0 && peaks_[at - 1].level < p.level) --at;
        if (at >= kMaxPeaks) continue;
        const std::size_t last = std::min(count, kMaxPeaks - 1);
        for (std::size_t i = last; i > at; --i) peaks_[i] = peaks_[i - 1];
        peaks_[at] = p;
        count = std::min(count + 1, kMaxPeaks);
    }
    return count;
}

float FeedbackDetector::growthOf(const Track& track, std::size_t frames) const {
    // Least-squares slope of level against frame over the hits in the newest frames.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < frames && i < kHistoryFrames; ++i) {
        const std::size_t slot = (frameIndex_ + kHistoryFrames - i) % kHistoryFrames;
        if (!track.hit[slot]) continue;
        const double x = -double(i), y = double(track.level[slot]);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double d = n * sxx - sx * sx;
    if (n < 2 || d <= 0) return 0;
    const double perFrame = (n * sxy - sx * sy) / d;
    return float(perFrame * double(sampleRate_) / double(kHop));
}

std::size_t FeedbackDetector::hitsOf(const Track& track, std::size_t frames) const {
    std::size_t hits = 0;
    for (std::size_t i = 0; i < frames && i < kHistoryFrames; ++i)
        hits += track.hit[(frameIndex_ + kHistoryFrames - i) % kHistoryFrames] ? 1 : 0;
    return hits;
}

void FeedbackDetector::follow(std::size_t peakCount) {
    const std::size_t slot = frameIndex_ % kHistoryFrames;
    for (Track& t : tracks_) t.hit[slot] = false;
    // Each peak, strongest first, continues the nearest track still free this frame.
    for (std::size_t p = 0; p < peakCount; ++p) {
        const Peak& peak = peaks_[p];
        Track* best = nullptr;
        for (Track& t : tracks_) {
            if (!t.used || t.hit[slot] || std::fabs(t.bin - peak.bin) > kMatchBins) continue;
            if (!best || std::fabs(t.bin - peak.bin) < std::fabs(best->bin - peak.bin)) best = &t;
        }
        if (!best) {
            for (Track& t : tracks_)
                if (!t.used) {
                    t = Track{};
                    t.used = true;
                    best = &t;
                    break;
                }
        }
        if (!best) continue;  // every track busy: the weakest peaks wait
        best->bin = peak.bin;
        best->hit[slot] = true;
        best->level[slot] = peak.level;
        best->position[slot] = peak.bin;
        best->height = std::max(best->height, peak.height);
        best->width = peak.width;
    }
    for (Track& t : tracks_) {
        if (!t.used) continue;
        // Where it was found over the window.
        const std::size_t hits = hitsOf(t, kWindowFrames);
        float lowest = t.bin, highest = t.bin;
        for (std::size_t i = 0; i < kWindowFrames; ++i) {
            const std::size_t at = (frameIndex_ + kHistoryFrames - i) % kHistoryFrames;
            if (!t.hit[at]) continue;
            lowest = std::min(lowest, t.position[at]);
            highest = std::max(highest, t.position[at]);
        }
        if (hits == 0) {
            if (t.candidate >= 0) candidates_[std::size_t(t.candidate)].ringing = false;
            t = Track{};
            continue;
        }
        const float growth = growthOf(t, kWindowFrames);
        const bool persistent = hits >= kMinHits && highest - lowest <= kMaxSpreadBins;
        const bool longer = hitsOf(t, kHistoryFrames) >= kHistoryFrames * kMinHits / kWindowFrames;
        const bool growing = growth >= kMinGrowth &&
                             growthOf(t, kRecentFrames) >= kMinRecentShare * growth &&
                             (!longer || growthOf(t, kHistoryFrames) >= kMinRecentShare * growth);
        const bool howling = t.hit[slot] && t.level[slot] >= kHowlingLevel;
        if (t.candidate >= 0) {
            FeedbackCandidate& c = candidates_[std::size_t(t.candidate)];
            c.growth = growth;
            if (t.hit[slot]) {
                c.level = t.level[slot];
                c.loudest = std::max(c.loudest, c.level);
                c.lastSeen = seconds();
            }
            c.ringing = c.level >= c.loudest - kQuietDrop;
        } else if (persistent && (growing || howling) && t.hit[slot]) {
            report(t, slot);
        }
    }
}

void FeedbackDetector::report(Track& track, std::size_t slot) {
    FeedbackCandidate c;
    c.frequency = double(track.bin) * binHz_;
    c.level = c.loudest = track.level[slot];
    c.growth = growthOf(track, kWindowFrames);
    c.height = track.height;
    c.firstSeen = c.lastSeen = seconds();
    c.ringing = true;
    c.notch = suggestNotch(c.frequency, c.height, double(track.width) * binHz_);
    // The same frequency rang before: renew its entry, keep where it stands in the list.
    for (std::size_t i = 0; i < candidateCount_; ++i) {
        FeedbackCandidate& old = candidates_[i];
        const double ratio = c.frequency / old.frequency;
        if (ratio < kSameFrequencyRatio && ratio > 1.0 / kSameFrequencyRatio) {
            c.firstSeen = old.firstSeen;
            c.height = std::max(c.height, old.height);
            c.loudest = std::max(c.loudest, old.loudest);
            c.notch = suggestNotch(c.frequency, c.height, double(track.width) * binHz_);
            old = c;
            track.candidate = int(i);
            return;
        }
    }
    track.candidate = int(insertCandidate(c));
}

std::size_t FeedbackDetector::insertCandidate(const FeedbackCandidate& c) {
    // Full: the oldest that no longer rings goes, or else the oldest.
    if (candidateCount_ == kMaxCandidates) {
        std::size_t drop = kMaxCandidates - 1;
        for (std::size_t i = kMaxCandidates; i-- > 0;)
            if (!candidates_[i].ringing) {
                drop = i;
                break;
            }
        for (Track& t : tracks_)
            if (t.candidate == int(drop)) t.candidate = -1;
        for (std::size_t i = drop; i + 1 < candidateCount_; ++i)
            candidates_[i] = candidates_[i + 1];
        for (Track& t : tracks_)
            if (t.candidate > int(drop)) --t.candidate;
        --candidateCount_;
    }
    // Newest first; among those of this same moment, the strongest first.
    std::size_t at = 0;
    while (at < candidateCount_ && candidates_[at].firstSeen == c.firstSeen &&
           candidates_[at].level >= c.level)
        ++at;
    for (std::size_t i = candidateCount_; i > at; --i) candidates_[i] = candidates_[i - 1];
    for (Track& t : tracks_)
        if (t.candidate >= int(at)) ++t.candidate;
    candidates_[at] = c;
    ++candidateCount_;
    return at;
}

}  // namespace stagehand
