// Restoring the remembered scroll position. Main thread only.
#include "app/content/scroll_view_position.h"

#include "engine/platform/platform.h"

namespace stagehand {

void ScrollViewPosition::onStart() {
    if (Platform* platform = Platform::of(world()))
        platform->setOrientation(ScreenOrientation::Portrait);
    if (SceneObject* o = scrollView.get()) scrollRect = o->find<ScrollView>();
    setHorz(savedPositions.x);
    setVert(savedPositions.y);
}

void ScrollViewPosition::setHorz(float value) {
    h = value;
    if (ScrollView* view = scrollRect.get()) view->setHorizontalPosition(value);
}

void ScrollViewPosition::setVert(float value) {
    v = value;
    if (ScrollView* view = scrollRect.get()) view->setVerticalPosition(value);
}

}  // namespace stagehand
