// The "Ring out the vocal mic" exercise; see ring_out_trainer.h. Main thread.
#include "app/feedback/ring_out_trainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/feedback/feedback_finder.h"
#include "app/navigation/stored_settings.h"
#include "engine/audio/realtime/sample_tap.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"

namespace stagehand {

namespace {

// Runs one exercise: onStart draws the room, measures the untouched strip and hands the vocal mic
// to the sound source, then each frame passes the played output to the detector. A notch taken
// from a row goes into the strip, and the gain before feedback is measured again to give the
// score. mic_ stays null when onStart finds no source, so the frame, fader and notch methods check
// it first; refresh() and measure() rely on their callers for that.
constexpr float kRefreshSeconds = 0.2f;

std::string decibelText(const char* what, float db) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %+.1f dB", what, double(db));
    return text;
}

void show(const Ref<TextLabel>& label, const std::string& text) {
    if (TextLabel* l = label.get()) l->text = text;
}

}  // namespace

// Only the links and the exercise number are copied. The vocal mic, detector and score start
// empty, so a copy needs its own onStart and never shares a running loop.
RingOutTrainer::RingOutTrainer(const RingOutTrainer& other)
    : Component(other), elements(other.elements), exercise(other.exercise) {}

std::string RingOutTrainer::bestKey(std::uint32_t exercise) {
    return "ringOut.best." + std::to_string(exercise);
}

float RingOutTrainer::bestScore() const {
    // An exercise with no stored score reads as 0, so a first result of 0 or less is never saved
    // as the best.
    return storedSettings().getFloat(bestKey(exercise), 0);
}

void RingOutTrainer::onStart() {
    SoundSource* source = object().find<SoundSource>();
    if (!source) {
        log::error("Ring out: no sound source for the vocal mic; the exercise does not run",
                   &object());
        return;
    }
    source_ = Ref<SoundSource>(*source);
    const RoomModel room = drawRoom(exercise, 48000);
    mic_ = std::make_shared<VocalMicInsert>(room);
    mic_->setFader(kStartFader);
    detector_ = std::make_unique<FeedbackDetector>(room.sampleRate);
    // Measured before any notch is set and before the insert goes to the source: this is the
    // baseline that every later score is compared with.
    untouched_ = measureGainBeforeFeedback(room, mic_->strip());
    // From here on the loop runs on the audio thread; the finder hears what it plays from now.
    source->setInsert(mic_);
    heard_ = source->outputFrames();
    log::info("Ring out: exercise " + std::to_string(exercise) + " rings first near " +
                  std::to_string(int(std::lround(untouched_.frequency))) + " Hz",
              &object());
    score_ = {};
    refresh();
}

void RingOutTrainer::onFrame() {
    if (!mic_) return;
    listen();
    sinceRefresh_ += world().clock().frameSeconds;
    if (sinceRefresh_ >= kRefreshSeconds) refresh();
}

void RingOutTrainer::listen() {
    const SoundSource* source = source_.get();
    if (!source) return;
    const std::uint64_t written = source->outputFrames();
    // After a stall longer than the source keeps, the finder goes on from what it still holds.
    constexpr std::uint64_t kKept = realtime::SampleTap::kCapacity / 2;
    // The comparison comes before the subtraction because the counts are unsigned: with fewer than
    // kKept frames written, written - kKept would wrap to a huge number and nothing would be
    // heard. Normally heard_ wins, and the read continues exactly where the last one ended.
    const std::uint64_t first = std::max(heard_, written > kKept ? written - kKept : 0);
    if (written <= first) return;
    const auto count = std::size_t(written - first);
    // copyOutput fills two floats per frame, so 600 new frames need 1200 floats here; only the
    // first of each pair goes on to pa_ and the detector.
    frames_.resize(2 * count);
    pa_.resize(count);
    source->copyOutput(first, count, frames_.data());
    for (std::size_t i = 0; i < count; ++i) {
        pa_[i] = frames_[2 * i];
        peak_ = std::max(peak_, std::fabs(pa_[i]));
    }
    detector_->process(pa_);
    heard_ = written;
}

void RingOutTrainer::raiseFader(float decibels) {
    if (!mic_) return;
    // Steps past either end are held: from 11.5 dB a step of +1 gives 12, not 12.5.
    mic_->setFader(std::clamp(mic_->fader() + decibels, -40.0f, kFaderTop));
    refresh();
}

bool RingOutTrainer::notch(std::size_t row) {
    if (!mic_) return false;
    const auto list = detector_->candidates();
    const FeedbackFinder::RowOrder order = FeedbackFinder::rowOrder(list);
    if (row >= order.shown) return false;
    const StripEq& strip = mic_->strip();
    // Takes the lowest slot that is off. Slots count from 0 here, while the log message below
    // shows slot + 1.
    std::size_t slot = 0;
    while (slot < StripEq::kNotches && strip.notch(slot).on) ++slot;
    if (slot == StripEq::kNotches) {
        log::info("Ring out: all six notches are set; this one is left out", &object());
        return false;
    }
    const NotchSuggestion& n = list[order.index[row]].notch;
    if (!mic_->setNotch(slot, {true, n.frequency, n.depth, n.q})) return false;
    // Must follow setNotch, since the score is taken from the strip as it now stands. A refused
    // notch returns earlier and leaves the old score in place.
    measure();
    char text[128];
    std::snprintf(text, sizeof text,
                  "Ring out: notch %zu at %.0f Hz, %.1f dB, Q %.0f: score %.1f dB", slot + 1,
                  n.frequency, double(n.depth), double(n.q), double(score_.score));
    log::info(text, &object());
    refresh();
    return true;
}

void RingOutTrainer::measure() {
    // The measurement builds its own loops from this room and strip, so the loop being heard is
    // not what gets driven up to ringing.
    const GainBeforeFeedback now = measureGainBeforeFeedback(mic_->room(), mic_->strip());
    score_ = scoreRingOut(untouched_, now, mic_->strip());
    if (score_.score > bestScore()) storedSettings().setFloat(bestKey(exercise), score_.score);
}

// Needs mic_ and detector_ to exist. Besides the timer, fader moves and new notches call it
// directly, and each call restarts the timer.
void RingOutTrainer::refresh() {
    sinceRefresh_ = 0;
    const auto list = detector_->candidates();
    const FeedbackFinder::RowOrder order = FeedbackFinder::rowOrder(list);
    for (std::size_t i = 0; i < FeedbackDetector::kMaxCandidates; ++i) {
        const bool shown = i < order.shown;
        show(elements.rows[i], shown ? FeedbackFinder::rowText(list[order.index[i]]) : "");
        if (SceneObject* entry = elements.entries[i].get()) entry->setActive(shown);
    }
    show(elements.fader, decibelText("Fader", mic_->fader()));
    char text[128];
    std::snprintf(text, sizeof text, "Score %.1f dB (best %.1f)   won %+.1f dB, tone lost %.2f dB",
                  double(score_.score), double(bestScore()), double(score_.gained),
                  double(score_.toneLost));
    show(elements.score, text);
    std::snprintf(text, sizeof text, "Rings found %zu   notches set %zu of %zu", list.size(),
                  mic_->strip().notchesOn(), StripEq::kNotches);
    show(elements.notches, text);
    // A peak of 0.5 reads as -6.0 dB. Zero has no logarithm, so silence is shown as -120 dB.
    show(elements.output, decibelText("PA peak", peak_ > 0 ? 20 * std::log10(peak_) : -120.0f) +
                              (mic_->limiterGain() < 0.99f ? "  (limiter holding)" : ""));
    // Cleared once shown, so the next reading covers only what is played after this refresh.
    peak_ = 0;
}

}  // namespace stagehand
