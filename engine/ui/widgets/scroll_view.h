// A scroll view: a viewport through which a content node is seen, moved by dragging
// horizontally and/or vertically, gliding on after a release (inertia) and springing back when
// pulled past its ends (elastic). Its normalised position runs 0..1 on each axis: 0 at the left /
// bottom, 1 at the right / top. What lies outside the viewport is clipped from drawing and
// pointer hits. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/instance_list.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

class ScrollView : public Component, public PointerTarget, public InstanceList<ScrollView> {
    STAGEHAND_COMPONENT(ScrollView)

  public:
    using PositionAction = std::function<void(Vec2 normalizedPosition)>;

    bool horizontal = false;
    bool vertical = true;
    Ref<UiRect> content;
    Ref<UiRect> viewport;  // none: the scroll view's own rectangle
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second
    float elasticity = 0.1f;          // about how long springing back takes, seconds

    // The viewport rectangle in use, or null.
    UiRect* viewRect() const;
    // The content's position in the viewport (see above); before the first layout, the position
    // asked for.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 position);
    float horizontalPosition() const { return normalizedPosition().x; }
    float verticalPosition() const { return normalizedPosition().y; }
    void setHorizontalPosition(float x);
    void setVerticalPosition(float y);
    // Moves the content by this much (viewport units), clamped to its ends.
    void scrollBy(Vec2 delta);

    Vec2 velocity() const { return velocity_; }
    bool isDragging() const { return dragging_; }
    void stopMoving() { velocity_ = {}; }
    void addPositionAction(PositionAction action) { actions_.push_back(std::move(action)); }

    bool acceptsDrag() const override;
    void dragStarted(const PointerEvent& e) override;
    void dragged(const PointerEvent& e) override;
    void dragEnded(const PointerEvent& e) override;

    // Glide and spring back.
    void onFrame() override;
    // Called by the UI system after each layout: applies a position asked for before it.
    void afterLayout();

  private:
    bool scrolls(int axis) const { return axis == 0 ? horizontal : vertical; }
    // The content's bounds in viewport space.
    std::optional<Rect> contentBounds() const;
    // How far the content must move (viewport units) to sit within its ends.
    Vec2 offsetToEnds(const Rect& contentInView) const;
    // Moves the content by a vector of viewport space.
    void moveContent(Vec2 deltaInView);
    void notifyIfMoved();
    void applyNormalized(int axis, float value);

    bool dragging_ = false;
    bool laidOut_ = false;
    std::optional<Vec2> pending_;
    Vec2 pointerStart_;
    Vec2 contentStart_;  // content bounds' lower-left corner at the drag's start (viewport space)
    Vec2 velocity_;      // viewport units per second
    Vec2 lastCorner_;
    bool hasLastCorner_ = false;
    std::vector<PositionAction> actions_;
};

// The elastic give of a pull of `overshoot` past an end of a view `viewLength` long.
float rubberBand(float overshoot, float viewLength);

}  // namespace stagehand
