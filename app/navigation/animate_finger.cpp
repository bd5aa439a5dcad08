// The finger hint animation.
#include "app/navigation/animate_finger.h"

#include "app/navigation/stored_settings.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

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

// Moves the finger to `position` in world space. A UI element is placed by its rectangle, so the
// rectangle's offset moves with it and the next layout keeps the finger where it was put.
void animateFinger::applyPosition() {
    Button* f = finger.get();
    if (!f) return;
    SceneObject& o = f->object();
    Vec3 local = o.parent() ? o.parent()->worldToLocal().transformPoint(position) : position;
    Vec3 delta = local - o.localPosition();
    o.setLocalPosition(local);
    if (UiRect* rect = o.find<UiRect>()) rect->position = rect->position + Vec2{delta.x, delta.y};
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
