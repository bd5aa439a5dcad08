// Publishes a measuring point's seconds over a message link: each second's levels (QoS 1) on
// stagehand/EVENT/POINT/levels, the point's description (retained) on .../info, and its online
// state (retained) on .../status, with a last will that marks it offline. Every second goes
// through the on-disk SecondQueue and leaves it only once the broker has acknowledged it; after a
// lost connection the unacknowledged ones are sent again in order (a receiver drops repeats by
// sequence number). A second that waited because the broker was out of reach is marked late.
// Main thread (or a command's); one owner; the link must outlive the publisher.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "app/meter/event_limit.h"
#include "app/meter/sound_level_meter.h"
#include "app/remote/remote_message.h"
#include "app/remote/second_queue.h"
#include "engine/platform/message_link.h"

namespace stagehand::remote {

struct PublisherSetup {
    std::string event, point;         // valid names (isValidName)
    PointInfo info;                   // its point is set from `point`, its limit from `limit`
    meter::EventLimit limit;          // for the running LAeq of the limit window
    std::filesystem::path queueFile;  // empty: in memory only
    std::size_t queueCapacity = kDayOfSeconds;
    std::size_t maxInFlight = 64;  // messages handed to the link and not yet acknowledged
};

// The link's settings with the point's last will (its status, offline, retained).
platform::MessageLinkSettings withLastWill(platform::MessageLinkSettings settings,
                                           const std::string& event, const std::string& point);

class RemotePublisher {
  public:
    RemotePublisher(platform::MessageLink& link, PublisherSetup setup);
    ~RemotePublisher();
    RemotePublisher(const RemotePublisher&) = delete;
    RemotePublisher& operator=(const RemotePublisher&) = delete;

    // One measured second; senderTime is the clock at its end (seconds since 1970 UTC).
    void addSecond(const meter::SecondRecord& record, double senderTime, bool calibrated);
    // Takes the link's news and sends what is due; call each frame (or in a command's loop).
    void update();

    // Seconds not yet acknowledged.
    std::size_t waiting() const { return queue_.size(); }
    std::int64_t lastSequence() const { return queue_.lastSequence(); }
    std::size_t acknowledged() const { return acknowledged_; }
    std::size_t late() const { return late_; }
    platform::LinkState state() const { return state_; }
    const std::string& error() const { return error_; }

  private:
    void sendDue();

    platform::MessageLink& link_;
    PublisherSetup setup_;
    SecondQueue queue_;
    meter::EventLimitTracker limit_;
    platform::LinkState state_ = platform::LinkState::Idle;
    std::string error_;
    std::string queueError_;                // the last one logged
    std::map<int, std::int64_t> inFlight_;  // link id -> sequence
    std::int64_t sentUpTo_ = 0;             // highest sequence handed to the link this connection
    std::size_t acknowledged_ = 0, late_ = 0;
};

}  // namespace stagehand::remote
