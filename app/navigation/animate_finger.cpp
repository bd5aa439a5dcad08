// The finger hint animation.
#include "app/navigation/animate_finger.h"

#include "app/navigation/stored_settings.h"
#include "engine/core/scene_object.h"
#include "engine/ui/world_placement.h"

namespace stagehand {

void animateFinger::onStart() {
    Button* f = finger.get();
    if (!f) return;
    fingerShows = storedSettings().getInt(kShowsKey, 0);
    if (fingerShows >= 3 && !debug) {
        f->object().setActive(false);
        return;
    }
    position = f->object().worldPosition();
    scale = f->object().localScale();
    upperBounds = position.y + static_cast<float>(distance);
    lowerBounds = position.y - static_cast<float>(distance);
    ++fingerShows;
    storedSettings().setInt(kShowsKey, fingerShows);
    startRoutine(Animate());
}

void animateFinger::applyPosition() {
    if (Button* f = finger.get()) placeAtWorldPosition(f->object(), position);
}

Routine animateFinger::Animate() {
    while (iterations < 10) {
        Button* f = finger.get();
        if (!f) co_return;
        if (position.y < lowerBounds || position.y > upperBounds) {
            ++iterations;
            direction = !direction;
        }
        position.y += direction ? -1.0f : 1.0f;
        if (iterations > 4) {
            scale.x *= 0.8f;
            scale.y = scale.x;
            f->object().setLocalScale(scale);
        }
        applyPosition();
        co_await waitSeconds(0.01f);
    }
}

}  // namespace stagehand
