// The ringing trainer's "Ring out the vocal mic" exercise: a vocal strip on a console whose PA
// comes back into the microphone through a room drawn for the exercise (FeedbackLoop), the
// feedback finder listening to the PA, and the score by measurement. The user raises the fader
// until it rings, applies the finder's notch ("Notch" on a row puts it in the next free one of
// the strip's six), and again. The score (gain before feedback won minus the tone lost) is
// measured after each notch; the best per exercise is kept in the settings store.
//
// The loop runs on the audio thread, heard: the trainer sets a VocalMicInsert on the SoundSource
// of its object (the vocal strip) and reads the PA's output back from the source, gap-free, for
// the finder. Main thread only; the scene owns the elements it links to.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/feedback/feedback_detector.h"
#include "app/feedback/ringing_score.h"
#include "app/feedback/vocal_mic_insert.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class SceneObject;
class SoundSource;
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

    // The vocal mic on the audio thread (null before the start or without a sound source).
    const VocalMicInsert* mic() const { return mic_.get(); }
    const RingOutScore& score() const { return score_; }
    float bestScore() const;
    // The settings key of an exercise's best score.
    static std::string bestKey(std::uint32_t exercise);

  private:
    void refresh();
    void measure();

    // What the source played since the last frame, into the finder.
    void listen();

    Ref<SoundSource> source_;
    std::shared_ptr<VocalMicInsert> mic_;
    std::unique_ptr<FeedbackDetector> detector_;
    std::uint64_t heard_ = 0;  // the source's output frames the finder has had
    std::vector<float> frames_, pa_;
    GainBeforeFeedback untouched_;
    RingOutScore score_;
    float peak_ = 0;  // of the PA over the last refresh
    float sinceRefresh_ = 0;
};

}  // namespace stagehand
