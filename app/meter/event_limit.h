// An event limit on the level (an Leq or a peak, in one weighting, over consecutive windows of a
// fixed length from the start of the measurement) with its running value, its margin and a
// forecast. Fed once per second; any single thread; one owner.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/meter/frequency_weighting.h"

namespace stagehand::meter {

enum class LimitMetric { Leq, Peak };

struct EventLimit {
    LimitMetric metric = LimitMetric::Leq;
    Weighting weighting = Weighting::A;
    double windowSeconds = 30 * 60;  // for Leq
    double limitDb = 99;
};

struct LimitStatus {
    double runningDb = 0;      // Leq or peak of the window so far
    double marginDb = 0;       // limit - running value
    double windowElapsed = 0;  // seconds into the current window
    double windowLength = 0;
    bool exceeded = false;
    bool reachedInWindow = false;  // at the current level, within this window
    double minutesToLimit = 0;     // when reachedInWindow
    double allowedLevelDb = 0;     // for the rest of the window, when not reached
    std::string forecast;          // the sentence for the screen
};

class EventLimitTracker {
  public:
    // recentSeconds: how much of the latest signal the forecast calls "the current level".
    explicit EventLimitTracker(EventLimit limit, std::size_t recentSeconds = 60);

    const EventLimit& limit() const { return limit_; }
    // One second of signal: its mean square (calibrated, in the limit's weighting) and peak dB.
    void addSecond(double meanSquare, double peakDb);
    LimitStatus status() const;

  private:
    EventLimit limit_;
    double windowEnergy_ = 0;  // mean square × seconds in this window
    double windowPeak_ = -1e300;
    double elapsed_ = 0;
    std::vector<double> recent_;
    std::size_t recentNext_ = 0;
};

}  // namespace stagehand::meter
