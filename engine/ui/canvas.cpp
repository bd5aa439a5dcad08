// Canvas scaling and placement. Main thread only.
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

float canvasScaleFactor(Vec2 screen, Vec2 reference, float balance) {
    if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
    const float b = std::clamp(balance, 0.0f, 1.0f);
    const float byWidth = std::log2(screen.x / reference.x);
    const float byHeight = std::log2(screen.y / reference.y);
    return std::exp2(byWidth + (byHeight - byWidth) * b);
}

float shorterSideScaleFactor(Vec2 screen, Vec2 reference) {
    if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1;
    return std::min(screen.x, screen.y) / std::min(reference.x, reference.y);
}

void Canvas::onCreated() {
    ensureRect(object());
}

const Camera* Canvas::drawingCamera() const {
    if (mode != Mode::ThroughCamera) return nullptr;
    const Camera* c = camera.get();
    return c && c->isLive() ? c : nullptr;
}

Canvas* Canvas::of(const SceneObject& object) {
    Canvas* outer = nullptr;
    for (const SceneObject* o = &object; o; o = o->parent())
        if (Canvas* c = o->find<Canvas>()) outer = c;
    return outer;
}

Rect Canvas::safeAreaInCanvas(const Rect& px) const {
    return {px.x / scale_, px.y / scale_, px.width / scale_, px.height / scale_};
}

void Canvas::fitScreen(Vec2 screen, std::optional<Rect> box) {
    const Camera* cam = drawingCamera();
    const Rect area = box && !cam ? *box : Rect{0, 0, screen.x, screen.y};
    const Vec2 shown{area.width, area.height};
    scale_ = scaling == Scaling::ShorterSide
                 ? shorterSideScaleFactor(shown, referenceSize)
                 : canvasScaleFactor(shown, referenceSize, scaleBalance);
    size_ = shown / scale_;
    UiRect& rect = ensureRect(object());
    rect.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size_);
    rect.setRect({-size_.x * 0.5f, -size_.y * 0.5f, size_.x, size_.y});

    SceneObject& o = object();
    if (mode == Mode::ThroughCamera && !cam && !warnedNoCamera_) {
        log::warning("Canvas drawn through a camera has no live camera; drawing it over the screen",
                     &o);
        warnedNoCamera_ = true;
    }
    if (!cam) {
        o.setWorldPosition({area.x + area.width * 0.5f, area.y + area.height * 0.5f, 0});
        o.setWorldRotation(Quat::identity());
        o.setLocalScale({scale_, scale_, 1});
        return;
    }
    // On the camera's plane at planeDistance, covering its view: one canvas unit is as many
    // world units as `scale_` pixels are there.
    const PixelSize pixels{static_cast<int>(screen.x), static_cast<int>(screen.y)};
    const Vec3 centre =
        cam->screenToWorldPoint({screen.x * 0.5f, screen.y * 0.5f, planeDistance}, pixels);
    const Vec3 right =
        cam->screenToWorldPoint({screen.x * 0.5f + 1, screen.y * 0.5f, planeDistance}, pixels);
    const float worldPerPixel = (right - centre).length();
    o.setWorldPosition(centre);
    o.setWorldRotation(cam->object().worldRotation());
    const float s = worldPerPixel * scale_;
    o.setLocalScale({s, s, s});
}

}  // namespace stagehand
