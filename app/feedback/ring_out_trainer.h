// The ringing trainer's "Ring out the vocal mic" exercise: a vocal strip on a console whose PA
// comes back into the microphone through a room drawn for the exercise (FeedbackLoop), the
// feedback finder listening to the PA, and the score by measurement. The user raises the fader
// until it rings, applies the finder's notch ("Notch" on a row puts it in the next free one of
// the strip's six), and again. The score (gain before feedback won minus the tone lost) is
// measured after each notch; the best per exercise is kept in the settings store.
//
// The loop runs here, a frame's worth of samples each frame, on quiet stage noise. Main thread
// only; the scene owns the elements it links to.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/feedback/feedback_detector.h"
#include "app/feedback/feedback_loop.h"
#include "app/feedback/ringing_score.h"
#include "engine/audio/realtime/pink_noise.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class SceneObject;
class TextLabel;

struct RingOutElements {
    std::array<Ref<TextLabel>, FeedbackDetector::kMaxCandidates> rows;
    std::array<Ref<SceneObject>, FeedbackDetector::kMaxCandidates> entries;
    Ref<TextLabel> fader, score, notches, output;
};

class RingOutTrainer : public Component {
    STAGEHAND_COMPONENT(RingOutTrainer)
  public:
    static constexpr float kStartFader = -12;
    static constexpr float kFaderStep = 1;
    static constexpr float kFaderTop = 12;

    RingOutElements elements;
    std::uint32_t exercise = 1;  // the seed of the room

    RingOutTrainer() = default;
    RingOutTrainer(const RingOutTrainer& other);

    void onStart() override;
    void onFrame() override;

    void raiseFader(float decibels);
    // Puts the notch of the finder's row in the strip's next free notch; false when the row is
    // empty or all six are set.
    bool notch(std::size_t row);

    const FeedbackLoop* loop() const { return loop_.get(); }
    const RingOutScore& score() const { return score_; }
    float bestScore() const;
    // The settings key of an exercise's best score.
    static std::string bestKey(std::uint32_t exercise);

  private:
    void refresh();
    void measure();

    std::unique_ptr<FeedbackLoop> loop_;
    std::unique_ptr<FeedbackDetector> detector_;
    realtime::PinkNoise noise_{0x5ea9e};
    std::vector<float> source_, out_;
    GainBeforeFeedback untouched_;
    RingOutScore score_;
    float peak_ = 0;  // of the PA over the last refresh
    float sinceRefresh_ = 0;
};

}  // namespace stagehand
