// The feedback finder screen's controller: feeds the howling detector from the meter's gap-free
// microphone reader every frame and shows the candidates, those ringing first, one row each
// (frequency, level, growth, the suggested notch), with a "Notch" button that copies the notch as
// text to the clipboard. Main thread only; the scene owns the elements it links to.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/feedback/feedback_detector.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class CaptureReader;
class SceneObject;
class TextLabel;

struct FeedbackFinderElements {
    std::array<Ref<TextLabel>, FeedbackDetector::kMaxCandidates> rows;
    // Each row's object with its text and its "Notch", shown while it has a candidate.
    std::array<Ref<SceneObject>, FeedbackDetector::kMaxCandidates> entries;
    Ref<TextLabel> status;
};

class FeedbackFinder : public Component {
    STAGEHAND_COMPONENT(FeedbackFinder)
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr float kRefreshSeconds = 0.2f;

    FeedbackFinderElements elements;

    FeedbackFinder();
    FeedbackFinder(const FeedbackFinder& other);
    ~FeedbackFinder() override;

    void onStart() override;
    void onFrame() override;
    void onDestroyed() override;

    // The "Notch" of a row: copies that candidate's notch; false when there is none.
    bool notch(std::size_t row);
    // Feeds samples as if the microphone had heard them (the scripted runs and tests).
    void hear(std::span<const float> samples);
    const FeedbackDetector& detector() const { return *detector_; }

    // The order the rows show the candidates in: those still ringing first, then the rest, each
    // part newest first as the detector keeps them. Indices into list; count of them in `shown`.
    struct RowOrder {
        std::array<std::size_t, FeedbackDetector::kMaxCandidates> index{};
        std::size_t shown = 0;
    };
    static RowOrder rowOrder(std::span<const FeedbackCandidate> list);
    // One row's text, two lines: "1234 Hz  -18 dB  +12 dB/s" and "cut -6.0 dB, Q 30".
    static std::string rowText(const FeedbackCandidate& c);

  private:
    void refresh();
    void say(const std::string& text);

    std::unique_ptr<FeedbackDetector> detector_;
    std::unique_ptr<CaptureReader> microphone_;
    bool heard_ = false;
    float sinceRefresh_ = 0;
};

}  // namespace stagehand
