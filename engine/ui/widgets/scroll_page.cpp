// The scrolling page of a screen. Main thread only.
#include "engine/ui/widgets/scroll_page.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand {

void ScrollPage::onCreated() {
    UiRect& r = ensureRect(object());
    r.anchorMin = r.anchorMax = {0.5f, 1};
    r.pivot = {0.5f, 1};
}

Vec2 ScrollPage::pageSize(Vec2 viewSize) const {
    const float width = maxWidth > 0 ? std::min(viewSize.x, maxWidth) : viewSize.x;
    return {width, std::max(viewSize.y, minHeight)};
}

void ScrollPage::onAfterFrame() {
    ScrollView* v = view.get();
    const UiRect* viewRect = v ? v->viewRect() : nullptr;
    UiRect* rect = object().find<UiRect>();
    if (!viewRect || !rect) return;
    const Vec2 viewSize{viewRect->width(), viewRect->height()};
    rect->size = pageSize(viewSize);
    // A page that fits stays put: no drag moves it.
    v->vertical = rect->size.y > viewSize.y + 0.5f;
    if (!v->vertical) rect->position = {};
}

}  // namespace stagehand
