// Opening tapped links. Main thread only.
#include "app/content/url_click_handler.h"

#include "engine/core/scene_object.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/platform/web_address.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand {

void UrlClickHandler::onStart() {
    _tap = std::make_shared<TapRecognizer>();
    _tap->addHandler([self = Ref<UrlClickHandler>(this)](GestureRecognizer& r) {
        if (UrlClickHandler* handler = self.get()) handler->tappedAt(r.focus());
    });
    const Canvas* c = canvas.get();
    camera = c && c->mode == Canvas::Mode::ThroughCamera ? c->camera : Ref<Camera>();
    GestureFacility::obtain(world()).add(_tap, this);
}

void UrlClickHandler::tappedAt(Vec2 screenPoint) {
    const RichTextLabel* label = linkText.get();
    // A hidden label (a closed list entry) keeps its last layout: its links are not there.
    if (!label || !label->isLive()) return;
    const ScreenSpace space{UiSystem::screenSize(world()), camera.get()};
    // Nor are links scrolled out of their scroll view, under whatever shows there instead.
    if (const ScrollView* view = label->object().findInParents<ScrollView>())
        if (const UiRect* viewport = view->viewRect();
            viewport && !containsScreenPoint(*viewport, screenPoint, space))
            return;
    if (const auto address = label->linkAt(screenPoint, space)) platform::openWebAddress(*address);
}

}  // namespace stagehand
