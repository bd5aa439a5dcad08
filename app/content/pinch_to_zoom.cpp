// Pinch zoom of the text within limits. Main thread only.
#include "app/content/pinch_to_zoom.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand {

void PinchToZoom::onStart() {
    _pinch = std::make_shared<PinchRecognizer>();
    _pinch->addHandler([self = Ref<PinchToZoom>(this)](GestureRecognizer& r) {
        if (PinchToZoom* zoom = self.get()) {
            const auto& pinch = static_cast<PinchRecognizer&>(r);
            zoom->zoomBy(pinch.scaleChange(), pinch.focus());
        }
    });
    GestureFacility::obtain(world()).add(_pinch, this);
}

void PinchToZoom::onAfterFrame() {
    if (_zoom == 1) return;
    std::erase_if(_baseSizes, [](const auto& entry) { return !entry.first; });
    _labels.clear();  // kept between frames: a zoomed screen at rest allocates nothing
    object().collectInChildren(_labels, true);
    if (_labels.size() != _baseSizes.size()) applyToLabels();  // some appeared
}

void PinchToZoom::zoomBy(float scaleChange) {
    const float d = scaleChange * sensitivity;
    _zoom = std::clamp(_zoom + d, minScale, maxScale);
    applyToLabels();
}

void PinchToZoom::zoomBy(float scaleChange, Vec2 screenPoint) {
    // Where the point lies down the text, as a share of its height, before and after.
    UiRect* rect = object().find<UiRect>();
    ScrollView* view = object().parent() ? object().parent()->findInParents<ScrollView>() : nullptr;
    const auto share = [&]() -> float {
        const Vec3 top = rect->worldPoint({0.5f, 1}), bottom = rect->worldPoint({0.5f, 0});
        const float height = top.y - bottom.y;
        return height > 0 ? (top.y - screenPoint.y) / height : 0.0f;
    };
    const float before = rect ? share() : 0;
    zoomBy(scaleChange);
    UiSystem* ui = UiSystem::of(world());
    if (!rect || !view || !ui) return;
    ui->layout(world());  // the text wraps again at its new size
    const Vec3 top = rect->worldPoint({0.5f, 1}), bottom = rect->worldPoint({0.5f, 0});
    const float pointNow = top.y - before * (top.y - bottom.y);
    const float scale = rect->object().worldScale().y;
    if (scale > 0) view->scrollBy({0, (screenPoint.y - pointNow) / scale});
}

void PinchToZoom::applyToLabels() {
    std::erase_if(_baseSizes, [](const auto& entry) { return !entry.first; });
    _labels.clear();
    object().collectInChildren(_labels, true);
    for (Label* label : _labels) {
        const auto known =
            std::find_if(_baseSizes.begin(), _baseSizes.end(),
                         [&](const auto& entry) { return entry.first.get() == label; });
        const float base = known != _baseSizes.end() ? known->second : label->fontSize;
        if (known == _baseSizes.end()) _baseSizes.emplace_back(Ref<Label>(label), base);
        label->fontSize = base * _zoom;
    }
}

}  // namespace stagehand
