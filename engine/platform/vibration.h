// Vibrates the device: the meter's alarm asks for it, so a user who keeps the phone in a pocket
// feels a limit being passed. The system's vibrator (a backend, chosen by the app at start)
// does it; without one (a desktop) the request is logged once and nothing happens. Main thread
// only; the vibrator in use is process-wide and owned here.
#pragma once

#include <memory>

namespace stagehand::platform {

// What a system provides to vibrate. Implementations live under backends/.
class Vibrator {
  public:
    virtual ~Vibrator() = default;
    // Vibrates for about this long; returns whether the device did.
    virtual bool vibrate(float seconds) = 0;
};

// Vibrates with the vibrator in use; without one, false (logged the first time).
bool vibrate(float seconds);

// The vibrator in use from now on (null: none). Returns the one it replaces.
std::unique_ptr<Vibrator> useVibrator(std::unique_ptr<Vibrator> vibrator);

}  // namespace stagehand::platform
