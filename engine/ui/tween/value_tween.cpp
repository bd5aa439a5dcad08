// Value tweens as routines. Main thread only.
#include "engine/ui/tween/value_tween.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"

namespace stagehand {

float tweenValueAt(float from, float to, float duration, double seconds) {
    // The negated test also catches a NaN duration, and it keeps zero away from the division
    // below. Returning the end value itself avoids any rounding error in the last step.
    if (!(duration > 0) || seconds >= static_cast<double>(duration)) return to;
    if (seconds <= 0) return from;
    // From 0 to 10 over 2 seconds, 0.5 seconds in gives k = 0.25 and a value of 2.5.
    const float k = static_cast<float>(seconds / static_cast<double>(duration));
    return from + (to - from) * k;
}

namespace {

Routine runTween(World& world, float from, float to, float duration, TweenUpdate onUpdate,
                 float delay, TweenFinished onFinished) {
    if (delay > 0) co_await waitSeconds(delay);
    // Read after the delay, so the wait does not count towards the duration.
    const double start = world.clock().sinceStart;
    for (;;) {
        const double elapsed = world.clock().sinceStart - start;
        // The update comes before the end check, so the last call gets the end value; a zero
        // duration gives one update and no frame wait.
        if (onUpdate) onUpdate(tweenValueAt(from, to, duration, elapsed));
        if (elapsed >= static_cast<double>(duration)) break;
        co_await nextFrame();
    }
    if (onFinished) onFinished();
}

}  // namespace

RoutineId startTween(Component& owner, float from, float to, float duration, TweenUpdate onUpdate,
                     float delay, TweenFinished onFinished) {
    // The negated comparisons catch NaN as well as negative times.
    if (!(duration >= 0) || !(delay >= 0)) {
        log::warning("A tween's time and delay cannot be negative (" + std::to_string(duration) +
                         " s after " + std::to_string(delay) + " s); taking them as 0",
                     &owner.object());
        if (!(duration >= 0)) duration = 0;
        if (!(delay >= 0)) delay = 0;
    }
    return owner.startRoutine(runTween(owner.world(), from, to, duration, std::move(onUpdate),
                                       delay, std::move(onFinished)));
}

}  // namespace stagehand
