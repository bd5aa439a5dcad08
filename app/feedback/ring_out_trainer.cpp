// The "Ring out the vocal mic" exercise; see ring_out_trainer.h. Main thread.
#include "app/feedback/ring_out_trainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/feedback/feedback_finder.h"
#include "app/navigation/stored_settings.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"

namespace stagehand {

namespace {

constexpr float kStageNoise = 0.00316f;  // -50 dB of full scale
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

RingOutTrainer::RingOutTrainer(const RingOutTrainer& other)
    : Component(other), elements(other.elements), exercise(other.exercise) {}

std::string RingOutTrainer::bestKey(std::uint32_t exercise) {
    return "ringOut.best." + std::to_string(exercise);
}

float RingOutTrainer::bestScore() const {
    return storedSettings().getFloat(bestKey(exercise), 0);
}

void RingOutTrainer::onStart() {
    const RoomModel room = drawRoom(exercise, 48000);
    loop_ = std::make_unique<FeedbackLoop>(room);
    loop_->setFader(kStartFader);
    detector_ = std::make_unique<FeedbackDetector>(room.sampleRate);
    untouched_ = measureGainBeforeFeedback(room, loop_->strip());
    log::info("Ring out: exercise " + std::to_string(exercise) + " rings first near " +
                  std::to_string(int(std::lround(untouched_.frequency))) + " Hz",
              &object());
    score_ = {};
    refresh();
}

void RingOutTrainer::onFrame() {
    if (!loop_) return;
    const float seconds = world().clock().frameSeconds;
    const auto count = std::size_t(std::lround(double(seconds) * loop_->room().sampleRate));
    source_.resize(count);
    out_.resize(count);
    noise_.fill(source_, kStageNoise);
    loop_->process(source_, out_);
    detector_->process(out_);
    for (float x : out_) peak_ = std::max(peak_, std::fabs(x));
    sinceRefresh_ += seconds;
    if (sinceRefresh_ >= kRefreshSeconds) refresh();
}

void RingOutTrainer::raiseFader(float decibels) {
    if (!loop_) return;
    loop_->setFader(std::clamp(loop_->fader() + decibels, -40.0f, kFaderTop));
    refresh();
}

bool RingOutTrainer::notch(std::size_t row) {
    if (!loop_) return false;
    const auto list = detector_->candidates();
    const FeedbackFinder::RowOrder order = FeedbackFinder::rowOrder(list);
    if (row >= order.shown) return false;
    StripEq& strip = loop_->strip();
    std::size_t slot = 0;
    while (slot < StripEq::kNotches && strip.notch(slot).on) ++slot;
    if (slot == StripEq::kNotches) {
        log::info("Ring out: all six notches are set; this one is left out", &object());
        return false;
    }
    const NotchSuggestion& n = list[order.index[row]].notch;
    strip.setNotch(slot, {true, n.frequency, n.depth, n.q});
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
    const GainBeforeFeedback now = measureGainBeforeFeedback(loop_->room(), loop_->strip());
    score_ = scoreRingOut(untouched_, now, loop_->strip());
    if (score_.score > bestScore()) storedSettings().setFloat(bestKey(exercise), score_.score);
}

void RingOutTrainer::refresh() {
    sinceRefresh_ = 0;
    const auto list = detector_->candidates();
    const FeedbackFinder::RowOrder order = FeedbackFinder::rowOrder(list);
    for (std::size_t i = 0; i < FeedbackDetector::kMaxCandidates; ++i) {
        const bool shown = i < order.shown;
        show(elements.rows[i], shown ? FeedbackFinder::rowText(list[order.index[i]]) : "");
        if (SceneObject* entry = elements.entries[i].get()) entry->setActive(shown);
    }
    show(elements.fader, decibelText("Fader", loop_->fader()));
    char text[128];
    std::snprintf(text, sizeof text, "Score %.1f dB (best %.1f)   won %+.1f dB, tone lost %.2f dB",
                  double(score_.score), double(bestScore()), double(score_.gained),
                  double(score_.toneLost));
    show(elements.score, text);
    std::snprintf(text, sizeof text, "Rings found %zu   notches set %zu of %zu", list.size(),
                  loop_->strip().notchesOn(), StripEq::kNotches);
    show(elements.notches, text);
    show(elements.output, decibelText("PA peak", peak_ > 0 ? 20 * std::log10(peak_) : -120.0f) +
                              (loop_->limiterGain() < 0.99f ? "  (limiter holding)" : ""));
    peak_ = 0;
}

}  // namespace stagehand
