// Placing the reading aids.
#include "scenes/lists/reading_aids.h"

#include "app/content/pinch_to_zoom.h"
#include "app/content/scroll_view_position.h"
#include "app/content/url_click_handler.h"

namespace stagehand {

void addReadingAids(SceneObject& host, const ScrollList& scroll, RichTextLabel* linkText) {
    ScrollViewPosition& position = host.add<ScrollViewPosition>();
    position.scrollView = &scroll.view.object();
    scroll.view.addPositionAction([ref = Ref<ScrollViewPosition>(position)](Vec2 p) {
        if (ScrollViewPosition* s = ref.get()) s->SavePositions(p);
    });
    // Zoomed text wraps again within the view's width: only up and down to scroll.
    scroll.content.add<PinchToZoom>();
    if (linkText) {
        UrlClickHandler& links = host.add<UrlClickHandler>();
        links.canvas = Canvas::of(host);
        links.linkText = linkText;
    }
}

}  // namespace stagehand
