#include "app/remote/remote_board.h"

#include <algorithm>
#include <cmath>

#include "app/remote/remote_topic.h"
#include "engine/core/log.h"

namespace stagehand::remote {
namespace {

// The refused points remembered for their one log line; beyond this, a flood of made-up names
// is logged no further.
constexpr std::size_t kMaxRefusedNames = 1000;
// A gap in the sequence numbers the limit's forecast stops waiting for.
constexpr std::int64_t kLimitGapWait = 300;

}  // namespace

std::size_t RemotePoint::missing() const {
    if (seconds.empty()) return 0;
    const auto span = std::size_t(seconds.rbegin()->first - seconds.begin()->first + 1);
    return span - seconds.size();
}

std::optional<double> RemotePoint::marginDb() const {
    const LevelsMessage* m = latest();
    if (!m || !info || !info->limitDb || !std::isfinite(m->limitLeq)) return std::nullopt;
    return *info->limitDb - m->limitLeq;
}

std::vector<double> RemotePoint::history(std::size_t count) const {
    std::vector<double> out;
    if (seconds.empty()) return out;
    const std::int64_t last = seconds.rbegin()->first;
    const std::int64_t first = std::max<std::int64_t>(1, last - std::int64_t(count) + 1);
    for (std::int64_t s = first; s <= last; ++s) {
        const auto it = seconds.find(s);
        out.push_back(it == seconds.end() ? kUnderRange : it->second.laeq);
    }
    return out;
}

RemoteBoard::RemoteBoard(std::string event) : event_(std::move(event)) {}

std::string RemoteBoard::pattern() const {
    return eventPattern(event_);
}

RemotePoint& RemoteBoard::pointNamed(const std::string& name) {
    RemotePoint& p = points_[name];
    p.name = name;
    return p;
}

void RemoteBoard::refuse(const std::string& pointKey, const std::string& topic,
                         const std::string& why) {
    if (const auto it = points_.find(pointKey); it != points_.end()) ++it->second.refused;
    if (refusedLogged_.contains(pointKey) || refusedLogged_.size() >= kMaxRefusedNames) return;
    refusedLogged_.insert(pointKey);
    log::warning("Remote meters: ignoring a message on '" + printableName(topic) + "': " + why +
                 " (further ones from this point are ignored silently)");
}

void RemoteBoard::receive(const platform::LinkMessage& message, double now) {
    const auto topic = parseTopic(message.topic);
    if (!topic || topic->event != event_) return;  // not ours
    const std::string& key = topic->point;
    if (!topic->valid) {
        refuse(key, message.topic, "the point's name needs escaping");
        return;
    }
    auto check = [&](const std::string& error, const std::string& named) {
        if (!error.empty()) {
            refuse(key, message.topic, error);
            return false;
        }
        if (named != key) {
            refuse(key, message.topic, "it names another point ('" + printableName(named) + "')");
            return false;
        }
        return true;
    };
    switch (topic->kind) {
        case TopicKind::Status: {
            const auto d = decodeStatus(message.payload);
            if (!check(d.error, d.message ? d.message->point : key)) return;
            pointNamed(key).online = d.message->online;
            return;
        }
        case TopicKind::Info: {
            auto d = decodeInfo(message.payload);
            if (!check(d.error, d.message ? d.message->point : key)) return;
            RemotePoint& p = pointNamed(key);
            const bool limitChanged = !p.info || p.info->limitDb != d.message->limitDb ||
                                      p.info->limitWindowSeconds != d.message->limitWindowSeconds;
            p.info = std::move(*d.message);
            if (limitChanged) {
                trackers_.erase(key);
                p.limit.reset();
                if (p.info->limitDb) {
                    meter::EventLimit limit;
                    limit.limitDb = *p.info->limitDb;
                    limit.windowSeconds = p.info->limitWindowSeconds;
                    trackers_.emplace(key, meter::EventLimitTracker(limit));
                    fedUpTo_[key] = p.seconds.empty() ? 0 : p.seconds.rbegin()->first;
                }
            }
            return;
        }
        case TopicKind::Levels: {
            auto d = decodeLevels(message.payload);
            if (!check(d.error, d.message ? d.message->point : key)) return;
            RemotePoint& p = pointNamed(key);
            LevelsMessage& m = *d.message;
            p.heard = true;
            p.online = true;
            p.lastHeard = now;
            if (p.seconds.contains(m.sequence)) {
                ++p.repeats;
                return;
            }
            const bool newest = p.seconds.empty() || m.sequence > p.seconds.rbegin()->first;
            if (!newest && p.seconds.size() >= kKeptSeconds &&
                m.sequence < p.seconds.begin()->first)
                return;  // older than everything kept
            ++p.received;
            if (m.late) ++p.late;
            if (newest) {
                p.lastLate = m.late;
                if (!m.late) p.clockOffset = m.senderTime - now;
            }
            const LevelsMessage copy = m;
            p.seconds.emplace(m.sequence, std::move(m));
            while (p.seconds.size() > kKeptSeconds) p.seconds.erase(p.seconds.begin());
            feedLimit(p, copy);
            return;
        }
    }
}

// Feeds the forecast's tracker the seconds in sequence order as they become contiguous.
void RemoteBoard::feedLimit(RemotePoint& p, const LevelsMessage& m) {
    const auto tracker = trackers_.find(p.name);
    if (tracker == trackers_.end()) return;
    std::int64_t& fed = fedUpTo_[p.name];
    if (m.sequence > fed + kLimitGapWait) {
        const auto next = p.seconds.upper_bound(fed);
        if (next != p.seconds.end()) fed = next->first - 1;
    }
    for (auto it = p.seconds.find(fed + 1); it != p.seconds.end() && it->first == fed + 1; ++it) {
        const double ms = std::isfinite(it->second.laeq) ? std::pow(10, it->second.laeq / 10) : 0;
        tracker->second.addSecond(ms, it->second.lcpeak);
        ++fed;
    }
    p.limit = tracker->second.status();
}

std::vector<const RemotePoint*> RemoteBoard::ranked() const {
    std::vector<const RemotePoint*> out;
    for (const auto& [name, p] : points_) out.push_back(&p);
    auto level = [](const RemotePoint* p) {
        const LevelsMessage* m = p->latest();
        return m && std::isfinite(m->laeq) ? m->laeq : -1e300;
    };
    std::stable_sort(out.begin(), out.end(), [&](const RemotePoint* a, const RemotePoint* b) {
        const auto ma = a->marginDb(), mb = b->marginDb();
        if (ma.has_value() != mb.has_value()) return ma.has_value();
        if (ma && *ma != *mb) return *ma < *mb;
        return level(a) > level(b);
    });
    return out;
}

const RemotePoint* RemoteBoard::point(const std::string& name) const {
    const auto it = points_.find(name);
    return it == points_.end() ? nullptr : &it->second;
}

}  // namespace stagehand::remote
