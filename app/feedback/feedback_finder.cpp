// The feedback finder screen's controller; see feedback_finder.h. Main thread.
#include "app/feedback/feedback_finder.h"

#include <cmath>
#include <cstdio>

#include "app/capture/capture_reader.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/clipboard.h"
#include "engine/ui/label.h"

namespace stagehand {

namespace {

// Frames feed captured samples to the detector, and a slower timer rebuilds the rows from its
// candidates. The rows and notch() both rank candidates through rowOrder, so a row number is
// resolved by the same rule in each. heard_ guards every read of the microphone: it turns true
// only when onStart gets the capture running, and once it is false samples arrive through hear()
// alone.
constexpr int kClipSeconds = 4;

}  // namespace

FeedbackFinder::FeedbackFinder() : detector_(std::make_unique<FeedbackDetector>(kSampleRate)) {}

// A copy shares the linked elements but gets a fresh detector and no microphone, so it listens
// only after its own onStart.
FeedbackFinder::FeedbackFinder(const FeedbackFinder& other)
    : Component(other),
      elements(other.elements),
      detector_(std::make_unique<FeedbackDetector>(kSampleRate)) {}

// Defined here because the unique_ptr needs the complete CaptureReader, which the header only
// declares.
FeedbackFinder::~FeedbackFinder() = default;

void FeedbackFinder::onStart() {
    microphone_ = std::make_unique<CaptureReader>();
    AudioSystem* audio = world().service<AudioSystem>();
    heard_ = audio && microphone_->start(*audio, kSampleRate, kClipSeconds);
    if (!heard_) {
        log::warning("Feedback finder: no microphone to listen to; the list stays empty",
                     &object());
        say("No microphone: nothing to listen to.");
    } else {
        say("Listening. Raise the gain slowly; rings appear here as they start.");
    }
    refresh();
}

void FeedbackFinder::onDestroyed() {
    if (microphone_) microphone_->stop();
}

void FeedbackFinder::onFrame() {
    if (heard_) {
        detector_->process(microphone_->read().samples);
        // Checked after the read, so samples delivered just before the capture ended still reach
        // the detector.
        if (microphone_->state() != CaptureState::Running) {
            heard_ = false;
            say("The microphone went away.");
        }
    }
    sinceRefresh_ += world().clock().frameSeconds;
    if (sinceRefresh_ >= kRefreshSeconds) refresh();
}

void FeedbackFinder::hear(std::span<const float> samples) {
    detector_->process(samples);
    refresh();
}

FeedbackFinder::RowOrder FeedbackFinder::rowOrder(std::span<const FeedbackCandidate> list) {
    RowOrder order;
    // Two passes keep the list's order within each group: flags quiet, ringing, quiet, ringing
    // give indices 1, 3, 0, 2. When the list outgrows the array, quiet candidates are the first to
    // be dropped.
    for (const bool ringing : {true, false})
        for (std::size_t i = 0; i < list.size() && order.shown < order.index.size(); ++i)
            if (list[i].ringing == ringing) order.index[order.shown++] = i;
    return order;
}

std::string FeedbackFinder::rowText(const FeedbackCandidate& c) {
    char text[128];
    std::snprintf(text, sizeof text, "%.0f Hz  %.0f dB  %+.0f dB/s%s\ncut %.1f dB, Q %.0f",
                  c.frequency, double(c.level), double(c.growth), c.ringing ? "" : "  (quiet)",
                  double(c.notch.depth), double(c.notch.q));
    return text;
}

void FeedbackFinder::refresh() {
    sinceRefresh_ = 0;
    const auto list = detector_->candidates();
    const RowOrder order = rowOrder(list);
    for (std::size_t i = 0; i < FeedbackDetector::kMaxCandidates; ++i) {
        const bool shown = i < order.shown;
        if (TextLabel* row = elements.rows[i].get())
            row->text = shown ? rowText(list[order.index[i]]) : "";
        if (SceneObject* entry = elements.entries[i].get()) entry->setActive(shown);
    }
}

void FeedbackFinder::say(const std::string& text) {
    if (TextLabel* status = elements.status.get()) status->text = text;
}

bool FeedbackFinder::notch(std::size_t row) {
    const auto list = detector_->candidates();
    const RowOrder order = rowOrder(list);
    if (row >= order.shown) return false;
    const std::string text = notchText(list[order.index[row]].notch);
    const bool copied = platform::copyToClipboard(text);
    // A failed copy still puts the notch text in the status line, though the method then returns
    // false.
    say(copied ? "Copied: " + text : text + " (no clipboard here)");
    return copied;
}

}  // namespace stagehand
