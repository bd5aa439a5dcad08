// What a dashboard knows of the measuring points of one event, from the messages on its topics:
// per point, the seconds in their place by sequence number (repeats dropped, late ones counted),
// online or offline (the status topic and the last will), the latest level, the limit margin and
// forecast, the sender's clock offset, and a short history. Points are ranked worst first. A
// message that is refused is never shown as data; each point gets one log line for its first
// refused message. Main thread; one owner.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/meter/event_limit.h"
#include "app/remote/remote_message.h"
#include "engine/platform/message_link.h"

namespace stagehand::remote {

inline constexpr double kClockOffsetShownSeconds = 2;
inline constexpr std::size_t kKeptSeconds = 3600;    // per point, for the history and checks
inline constexpr std::size_t kHistorySeconds = 120;  // what the small history graph shows

struct RemotePoint {
    std::string name;
    std::optional<PointInfo> info;
    bool online = false;
    bool heard = false;                             // any levels arrived
    std::map<std::int64_t, LevelsMessage> seconds;  // the latest kKeptSeconds, by sequence
    std::size_t received = 0, repeats = 0, late = 0;
    bool lastLate = false;   // the newest second arrived late
    double clockOffset = 0;  // sender's clock - ours, seconds, from the newest on-time second
    double lastHeard = 0;    // our clock when the newest message arrived
    std::optional<meter::LimitStatus> limit;  // with a limit in the info
    std::size_t refused = 0;

    const LevelsMessage* latest() const {
        return seconds.empty() ? nullptr : &seconds.rbegin()->second;
    }
    bool showsClockOffset() const { return std::abs(clockOffset) > kClockOffsetShownSeconds; }
    // The sequence numbers missing between the first and the newest second kept.
    std::size_t missing() const;
    // limit - the sender's running LAeq of the limit window (none without both).
    std::optional<double> marginDb() const;
    // The levels of the last `count` seconds by sequence, oldest first (gaps: under range).
    std::vector<double> history(std::size_t count = kHistorySeconds) const;
};

class RemoteBoard {
  public:
    explicit RemoteBoard(std::string event);

    const std::string& event() const { return event_; }
    // The pattern to subscribe to for this event.
    std::string pattern() const;

    // One message from the link; now is our clock (seconds since 1970 UTC).
    void receive(const platform::LinkMessage& message, double now);

    // Worst first: smallest margin, then highest level; points without either last, by name.
    std::vector<const RemotePoint*> ranked() const;
    const RemotePoint* point(const std::string& name) const;
    std::size_t pointCount() const { return points_.size(); }

  private:
    RemotePoint& pointNamed(const std::string& name);
    void refuse(const std::string& pointKey, const std::string& topic, const std::string& why);
    void feedLimit(RemotePoint& p, const LevelsMessage& m);

    std::string event_;
    std::map<std::string, RemotePoint> points_;
    std::map<std::string, meter::EventLimitTracker> trackers_;
    std::map<std::string, std::int64_t> fedUpTo_;
    std::set<std::string> refusedLogged_;
};

}  // namespace stagehand::remote
