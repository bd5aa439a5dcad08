#include "app/meter/event_limit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace stagehand::meter {

EventLimitTracker::EventLimitTracker(EventLimit limit, std::size_t recentSeconds) : limit_(limit) {
    recent_.reserve(std::max<std::size_t>(1, recentSeconds));
}

void EventLimitTracker::addSecond(double meanSquare, double peakDb) {
    if (limit_.metric == LimitMetric::Leq && elapsed_ >= limit_.windowSeconds) {
        windowEnergy_ = 0;
        windowPeak_ = -1e300;
        elapsed_ = 0;
    }
    windowEnergy_ += meanSquare;
    windowPeak_ = std::max(windowPeak_, peakDb);
    elapsed_ += 1;
    if (recent_.size() < recent_.capacity()) {
        recent_.push_back(meanSquare);
    } else {
        recent_[recentNext_] = meanSquare;
        recentNext_ = (recentNext_ + 1) % recent_.size();
    }
}

LimitStatus EventLimitTracker::status() const {
    LimitStatus s;
    if (limit_.metric == LimitMetric::Peak) {
        s.runningDb = windowPeak_;
        s.marginDb = limit_.limitDb - windowPeak_;
        s.exceeded = s.marginDb < 0;
        s.forecast = s.exceeded ? "limit exceeded" : "";
        return s;
    }
    const double window = limit_.windowSeconds;
    s.windowLength = window;
    s.windowElapsed = elapsed_;
    auto decibels = [](double ms) { return ms > 0 ? 10 * std::log10(ms) : -1e300; };
    s.runningDb = elapsed_ > 0 ? decibels(windowEnergy_ / elapsed_) : -1e300;
    s.marginDb = limit_.limitDb - s.runningDb;
    // The energy the whole window may hold, against what it holds and what the current level
    // adds until the window ends.
    const double budget = std::pow(10.0, limit_.limitDb / 10) * window;
    const double left = budget - windowEnergy_;
    const double remaining = window - elapsed_;
    const double current = recent_.empty() ? 0
                                           : std::accumulate(recent_.begin(), recent_.end(), 0.0) /
                                                 double(recent_.size());
    char text[96];
    if (left <= 0) {
        s.exceeded = true;
        s.forecast = "limit exceeded";
    } else if (current > 0 && current * remaining > left) {
        s.reachedInWindow = true;
        s.minutesToLimit = left / current / 60;
        std::snprintf(text, sizeof text, "at the current level the limit is reached in %d min",
                      int(std::ceil(s.minutesToLimit - 1e-9)));
        s.forecast = text;
    } else if (remaining > 0) {
        s.allowedLevelDb = decibels(left / remaining);
        std::snprintf(text, sizeof text, "you may run at %.1f dB for the rest of the window",
                      s.allowedLevelDb);
        s.forecast = text;
    }
    return s;
}

}  // namespace stagehand::meter
