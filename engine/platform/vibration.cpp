// Hands vibration requests to the system's vibrator. Main thread.
#include "engine/platform/vibration.h"

#include "engine/core/log.h"
#include "engine/platform/system_slot.h"

namespace stagehand::platform {

std::unique_ptr<Vibrator> useVibrator(std::unique_ptr<Vibrator> vibrator) {
    return replaceInSlot(std::move(vibrator));
}

bool vibrate(float seconds) {
    if (Vibrator* v = systemSlot<Vibrator>().get()) return v->vibrate(seconds);
    static bool logged = false;
    if (!logged) {
        log::info("This system cannot vibrate; alarms show on the screen only");
        logged = true;
    }
    return false;
}

}  // namespace stagehand::platform
