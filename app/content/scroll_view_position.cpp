// Restoring the remembered scroll position. Main thread only.
#include "app/content/scroll_view_position.h"

#include "app/common/settings.h"
#include "engine/platform/platform.h"

namespace stagehand {

void ScrollViewPosition::onStart() {
    if (Platform* platform = Platform::of(world()))
        platform->setOrientation(ScreenOrientation::Portrait);
    if (SceneObject* o = scrollView.get()) scrollRect = o->find<ScrollView>();
    const auto found = positionsByText.find(Settings::url.value_or(""));
    const Vec2 position = found != positionsByText.end() ? found->second : savedPositions;
    setHorz(position.x);
    setVert(position.y);
}

void ScrollViewPosition::SavePositions(Vec2 values) {
    positionsByText[Settings::url.value_or("")] = values;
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
