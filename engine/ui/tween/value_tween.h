// Value tweens: a float runs linearly from a start to an end value over a time, after a delay,
// and a function is called with the current value on every frame update. Main thread only.
// A tween is a stepwise routine of the component that starts it, so it ends with that component
// (or when stopped through its id).
//
//   startTween(*this, 0, 1, 0.5f, [this](float v) { group->setOpacity(v); }, 0.25f);
#pragma once

#include <functional>

#include "engine/core/component.h"

namespace stagehand {

using TweenUpdate = std::function<void(float value)>;
using TweenFinished = std::function<void()>;

// The value `seconds` into a tween from `from` to `to` lasting `duration` (clamped to the two
// ends; a duration of zero or less gives the end value).
float tweenValueAt(float from, float to, float duration, double seconds);

// Starts a tween on owner: after `delay` seconds, `onUpdate` gets the value on every frame for
// `duration` seconds, the last time exactly `to`; then `onFinished` runs, if given. Returns the
// routine's id for owner.stopRoutine. Negative times are taken as zero (with a log line).
RoutineId startTween(Component& owner, float from, float to, float duration, TweenUpdate onUpdate,
                     float delay = 0, TweenFinished onFinished = {});

}  // namespace stagehand
