// Touch following shared by every recogniser. Main thread only.
#include "engine/input/gestures/gesture_recognizer.h"

#include <algorithm>

namespace stagehand {

float distanceBetween(Vec2 a, Vec2 b) {
    return (a - b).length();
}

bool movedFarther(const Touch& touch, float centimetres, const GestureFrame& frame) {
    return distanceBetween(touch.position, touch.startPosition) >
           centimetres * frame.pixelsPerCentimetre;
}

bool GestureRecognizer::isFollowed(int id) const {
    return std::find(followedIds_.begin(), followedIds_.end(), id) != followedIds_.end();
}

bool GestureRecognizer::isIgnored(int id) const {
    return std::find(ignoredIds_.begin(), ignoredIds_.end(), id) != ignoredIds_.end();
}

void GestureRecognizer::reset() {
    followedIds_.clear();
    ignoredIds_ = lastSeenIds_;
    state_ = GestureState::Waiting;
    clear();
}

void GestureRecognizer::setState(GestureState s) {
    state_ = s;
    if (s == GestureState::Active) claimFollowed();
}

void GestureRecognizer::claimFollowed() {
    if (!claims_ || !claimsTouches_) return;
    for (int id : followedIds_) claims_->claim(id, this);
}

void GestureRecognizer::report() {
    // A handler may add handlers; call the ones present now.
    const std::size_t n = handlers_.size();
    for (std::size_t i = 0; i < n && i < handlers_.size(); ++i)
        if (handlers_[i]) handlers_[i](*this);
}

void GestureRecognizer::update(const GestureFrame& frame) {
    // An ignored touch stays ignored until it lifts.
    std::erase_if(ignoredIds_, [&](int id) {
        return std::none_of(frame.touches.begin(), frame.touches.end(),
                            [&](const Touch& t) { return t.id == id && t.isDown(); });
    });
    lastSeenIds_.clear();
    for (const Touch& t : frame.touches)
        if (t.isDown()) lastSeenIds_.push_back(t.id);
    claims_ = frame.claims;

    // A touch that another owner took ends the gesture in progress.
    if (std::any_of(followedIds_.begin(), followedIds_.end(),
                    [this](int id) { return takenByOther(id); }))
        reset();

    // Once a gesture is over or failed, nothing new is followed until every followed touch lifts.
    const bool listening = state_ == GestureState::Waiting || state_ == GestureState::Possible ||
                           state_ == GestureState::Active;
    for (const Touch& t : frame.touches) {
        if (!listening || t.phase != TouchPhase::Began || isIgnored(t.id) || isFollowed(t.id) ||
            takenByOther(t.id))
            continue;
        if (boundary_ && !boundary_->contains(t.position)) continue;
        followedIds_.push_back(t.id);
    }

    followedScratch_.clear();
    for (int id : followedIds_) {
        auto it = std::find_if(frame.touches.begin(), frame.touches.end(),
                               [id](const Touch& t) { return t.id == id; });
        if (it != frame.touches.end()) followedScratch_.push_back(*it);
    }
    // A followed touch that vanished without an end is dropped.
    std::erase_if(followedIds_, [&](int id) {
        return std::none_of(followedScratch_.begin(), followedScratch_.end(),
                            [id](const Touch& t) { return t.id == id; });
    });

    track(frame, followedScratch_);
    if (state_ == GestureState::Active) claimFollowed();  // touches followed since recognition

    std::erase_if(followedIds_, [&](int id) {
        return std::any_of(followedScratch_.begin(), followedScratch_.end(),
                           [id](const Touch& t) { return t.id == id && !t.isDown(); });
    });
    if (followedIds_.empty() && state_ != GestureState::Waiting) {
        state_ = GestureState::Waiting;
        clear();
    }
    claims_ = nullptr;
}

}  // namespace stagehand
