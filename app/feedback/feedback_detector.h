// The howling detector: finds feedback as it starts in a live microphone signal. Every 800 samples
// it takes an 8,192-point spectrum of the newest samples (Blackman-Harris window, peaks placed by a
// quadratic fit on the decibel levels of three bins, so a frequency is known to a small fraction
// of a bin: 5.9 Hz bins at 48 kHz, well inside 1/48 octave above 100 Hz) and keeps the narrow
// peaks that behave like feedback rather than music:
//
//   peak-to-average power ratio    the peak stands above the mean power of the analysed band,
//   peak-to-neighbouring ratio     and above the bins beside its main lobe (it is narrow),
//   peak-to-harmonic ratio         with no harmonic series around it (a note has harmonics at 2f
//                                  and 3f, or is itself a harmonic of f/2 or f/3; a loop's
//                                  howl is a lone sine),
//   interframe persistence         found in most of the recent frames at one frequency (a kick
//                                  drum is gone in a fifth of a second, vibrato moves the peak),
//   growth                         and not dying away (a loop past its margin grows steadily in
//                                  dB; a struck or plucked note decays).
//
// The thresholds and their reasons are beside their constants in feedback_detector.cpp.
// Up to eight candidates are kept, newest first (strongest first among those found in the same
// frame), each with its level, growth and a suggested notch.
//
// Main thread (or any one thread); it allocates only at construction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/feedback/notch_suggestion.h"
#include "engine/audio/spectrum_analyzer.h"

namespace stagehand {

struct FeedbackCandidate {
    double frequency = 0;   // Hz
    float level = 0;        // dB of a full-scale sine (0 = full scale)
    float growth = 0;       // dB per second over the recent frames
    float height = 0;       // dB above the bins beside the peak, at its strongest
    double firstSeen = 0;   // seconds of signal analysed when it was first reported
    double lastSeen = 0;    // ... and when it was last found
    float loudest = 0;      // dB: the loudest it rang
    bool ringing = false;   // found in the recent frames, within 20 dB of its loudest
    NotchSuggestion notch;  // what would take it out
};

class FeedbackDetector {
  public:
    static constexpr std::size_t kAnalysisSize = 8192;
    static constexpr std::size_t kHop = 800;
    static constexpr std::size_t kMaxCandidates = 8;

    explicit FeedbackDetector(int sampleRate = 48000);

    // Takes samples in any block length; analyses once per kHop samples.
    void process(std::span<const float> samples);
    // Forgets the signal, the peaks followed and the candidates.
    void reset();

    // Newest first; at most kMaxCandidates.
    std::span<const FeedbackCandidate> candidates() const {
        return {candidates_.data(), candidateCount_};
    }
    // Seconds of signal taken so far.
    double seconds() const { return double(taken_) / sampleRate_; }
    int sampleRate() const { return sampleRate_; }

  private:
    static constexpr std::size_t kBins = kAnalysisSize / 2;
    static constexpr std::size_t kWindowFrames = 16;                  // the persistence window
    static constexpr std::size_t kRecentFrames = kWindowFrames / 2;   // its newest half
    static constexpr std::size_t kHistoryFrames = 2 * kWindowFrames;  // what a track remembers
    static constexpr std::size_t kMaxTracks = 24;
    static constexpr std::size_t kMaxPeaks = 24;

    struct Peak {
        float bin = 0;     // interpolated position
        float level = 0;   // dB
        float height = 0;  // dB above the neighbouring bins
        float width = 0;   // bins between the -3 dB points
    };
    // One peak followed across frames.
    struct Track {
        bool used = false;
        float bin = 0;  // where it was last found
        std::array<bool, kHistoryFrames> hit{};
        std::array<float, kHistoryFrames> level{};
        std::array<float, kHistoryFrames> position{};
        float height = 0, width = 0;
        int candidate = -1;  // its entry in candidates_, or -1
    };

    void analyse();
    std::size_t findPeaks();
    bool harmonicAround(float bin, float level) const;
    float strongestNear(float bin, float halfWidth) const;
    void follow(std::size_t peakCount);
    void report(Track& track, std::size_t slot);
    std::size_t insertCandidate(const FeedbackCandidate& c);  // its index
    // dB/s over the newest frames, and how many of them found the peak.
    float growthOf(const Track& track, std::size_t frames) const;
    std::size_t hitsOf(const Track& track, std::size_t frames) const;

    int sampleRate_;
    double binHz_;
    SpectrumAnalyzer analyzer_;
    std::array<float, kAnalysisSize> ring_{};
    std::array<float, kAnalysisSize> frame_{};
    std::array<float, kBins> magnitude_{};
    std::size_t write_ = 0;       // next place in ring_
    std::size_t sinceFrame_ = 0;  // samples since the last analysis
    std::uint64_t taken_ = 0;
    std::size_t frameIndex_ = 0;  // analyses so far, for the tracks' windows
    std::array<Peak, kMaxPeaks> peaks_{};
    std::array<Track, kMaxTracks> tracks_{};
    std::array<FeedbackCandidate, kMaxCandidates> candidates_{};
    std::size_t candidateCount_ = 0;
};

}  // namespace stagehand
