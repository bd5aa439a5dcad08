// A screen's page inside a vertical scroll view: as wide as the view (or a column of at most
// `maxWidth`, centred, so a page made for a phone upright does not spread over a screen on its
// side) and as tall as the view, or `minHeight` where the view is shorter, when the page scrolls.
// Content placed on the page thus reflows with the view where it can and scrolls where it
// cannot: nothing is cut off. Sits on the scroll view's content object; main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace stagehand {

class ScrollView;

class ScrollPage : public Component {
    STAGEHAND_COMPONENT(ScrollPage)

  public:
    float minHeight = 0;  // canvas units; 0: never taller than the view
    float maxWidth = 0;   // canvas units; 0: the view's width
    Ref<ScrollView> view;

    void onCreated() override;
    // Sizes the page for the view as last laid out, before this frame's layout.
    void onAfterFrame() override;

    // The page's size for a view of this size.
    Vec2 pageSize(Vec2 viewSize) const;
};

}  // namespace stagehand
