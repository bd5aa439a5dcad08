/*
 * Carries measured seconds from the meter to the broker through a queue. addSecond builds a
 * message and queues it, sendDue hands queued messages to the link, and the link's onAcked
 * callback takes them out again. inFlight_ ties the link's ids to sequence numbers, and sentUpTo_
 * marks how far this connection has got. When the connection changes, onState resets both, so
 * sending restarts from the oldest second still queued.
 */
#include "app/remote/remote_publisher.h"

#include <cmath>

#include "app/remote/remote_topic.h"
#include "engine/core/log.h"

namespace stagehand::remote {

using platform::LinkMessage;
using platform::LinkState;

// The result must be given to the link when it starts, since a broker learns the last will at
// connection. The final two values are QoS 1 and retained, so a receiver that subscribes later
// still sees the point offline.
platform::MessageLinkSettings withLastWill(platform::MessageLinkSettings settings,
                                           const std::string& event, const std::string& point) {
    settings.lastWill = LinkMessage{topicFor(event, point, TopicKind::Status),
                                    encode(StatusMessage{point, false}), 1, true};
    return settings;
}

// The later initialisers read setup_, not the moved-from parameter, so setup_ must stay declared
// ahead of queue_ and limit_.
RemotePublisher::RemotePublisher(platform::MessageLink& link, PublisherSetup setup)
    : link_(link),
      setup_(std::move(setup)),
      queue_(setup_.queueFile, setup_.queueCapacity),
      limit_(setup_.limit) {
    setup_.info.point = setup_.point;
    // The description names the limit whose running LAeq the seconds carry.
    if (setup_.limit.metric == meter::LimitMetric::Leq) {
        setup_.info.limitDb = setup_.limit.limitDb;
        setup_.info.limitWindowSeconds = setup_.limit.windowSeconds;
    }
    state_ = link_.state();
    link_.onAcked = [this](int id) {
        const auto found = inFlight_.find(id);
        // Ids not in the map belong to description and status messages, or to seconds sent before
        // a connection was lost.
        if (found == inFlight_.end()) return;
        const std::size_t before = queue_.size();
        queue_.acknowledge(found->second);
        if (queue_.size() < before) ++acknowledged_;
        inFlight_.erase(found);
    };
    link_.onState = [this](LinkState state, const std::string& error) {
        // lost and connected both compare the old state with the new one, so they must be worked
        // out before state_ is overwritten.
        const bool lost = state_ == LinkState::Connected && state != LinkState::Connected;
        if (!error.empty() && error != error_) {
            error_ = error;
            log::warning("Remote meter '" + setup_.point + "': " + error);
        }
        const bool connected = state == LinkState::Connected && state_ != LinkState::Connected;
        state_ = state;
        if (lost) {  // what was in flight is sent again after the reconnection
            sentUpTo_ = 0;
            inFlight_.clear();
        }
        if (!connected) return;
        sentUpTo_ = 0;
        link_.publish(
            {topicFor(setup_.event, setup_.point, TopicKind::Info), encode(setup_.info), 1, true});
        link_.publish({topicFor(setup_.event, setup_.point, TopicKind::Status),
                       encode(StatusMessage{setup_.point, true}), 1, true});
    };
}

RemotePublisher::~RemotePublisher() {
    // A point that stops on purpose says so itself; the last will is for the unexpected.
    if (state_ == LinkState::Connected)
        link_.publish({topicFor(setup_.event, setup_.point, TopicKind::Status),
                       encode(StatusMessage{setup_.point, false}), 1, true});
    // The link outlives this object and both callbacks capture this, so they must be cleared here.
    link_.onAcked = nullptr;
    link_.onState = nullptr;
    queue_.flush();
}

void RemotePublisher::addSecond(const meter::SecondRecord& r, double senderTime, bool calibrated) {
    using meter::Weighting;
    const meter::Weighting w = setup_.limit.weighting;
    limit_.addSecond(r.weightedMeanSquare[std::size_t(w)], r.peak(w));
    LevelsMessage m;
    m.point = setup_.point;
    m.sequence = queue_.lastSequence() + 1;
    m.senderTime = senderTime;
    m.elapsed = r.elapsedSeconds;
    m.laeq = r.reading(Weighting::A, meter::kReportLeq);
    m.lafmax = r.reading(Weighting::A, meter::kReportFastMax);
    m.lcpeak = r.reading(Weighting::C, meter::kReportPeak);
    const double running = limit_.status().runningDb;
    // A running level at or below the record's lower limit counts as under range: with a limit of
    // 30 dB, 28 dB is sent as null.
    m.limitLeq = std::isfinite(running) && running > r.lowerLimit ? running : kUnderRange;
    m.overload = r.overload;
    m.calibrated = calibrated;
    // It waits when the broker is out of reach, or behind seconds that did.
    m.late = state_ != LinkState::Connected || (!queue_.empty() && queue_.seconds().back().late);
    if (m.late) ++late_;
    if (!queue_.push(m) && queue_.error() != queueError_) {  // once, not every second
        queueError_ = queue_.error();
        log::warning("Remote meter '" + setup_.point + "': " + queueError_);
    }
    sendDue();
}

void RemotePublisher::update() {
    // Polling comes first, so a new connection or a freed place in flight is used in the same
    // call.
    link_.poll();
    sendDue();
}

void RemotePublisher::sendDue() {
    if (state_ != LinkState::Connected) return;
    for (const LevelsMessage& m : queue_.seconds()) {
        // With a maximum of 64 and 100 seconds queued, 1 to 64 go out; once one is acknowledged,
        // 65 follows.
        if (inFlight_.size() >= setup_.maxInFlight) break;
        if (m.sequence <= sentUpTo_) continue;
        const auto id = link_.publish(
            {topicFor(setup_.event, setup_.point, TopicKind::Levels), encode(m), 1, false});
        // Without an id sentUpTo_ stays put, so the same second is tried at the next call and none
        // overtakes it.
        if (!id) break;
        inFlight_[*id] = m.sequence;
        sentUpTo_ = m.sequence;
    }
}

}  // namespace stagehand::remote
