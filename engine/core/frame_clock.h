// Time as the frame loop sees it. Owned by the world; main thread only.
#pragma once

#include <cstdint>

namespace stagehand {

struct FrameClock {
    float frameSeconds = 0;        // duration of the current frame
    double sinceStart = 0;         // seconds since the first frame
    float tickSeconds = 0.02f;     // the fixed-rate tick (50 Hz)
    std::uint64_t frameCount = 0;  // frames begun so far
    int targetFrameRate = 60;      // what the desktop loop paces to (<= 0: as fast as it can)
    float fixedFrameSeconds = 0;   // > 0: every frame lasts exactly this long (tests, headless)
    // Longest stretch of time one frame may feed to the fixed ticks, so a stall does not snowball.
    float maxTickCatchUp = 0.25f;
};

}  // namespace stagehand
