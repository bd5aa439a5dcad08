// The rectangle of a user-interface element: anchors (fractions of the parent's rectangle), a
// pivot, the pivot's position and a size. The layout pass of the UI system turns these into the
// rectangle and writes the object's local position (x, y), so the object's world transform places
// the element; rotation, scale and z stay the object's own. Main thread only.
//
// Units are canvas units: screen pixels divided by the canvas's scale factor.
#pragma once

#include <array>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace stagehand {

// Minimum, preferred and flexible size along one axis, as the layout measures it.
struct AxisMeasure {
    float minimum = 0;
    float preferred = 0;
    float flexible = 0;
};

class UiRect : public Component {
    STAGEHAND_COMPONENT(UiRect)

  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Where the pivot sits, from the point between the anchors that the pivot picks.
    Vec2 position;
    // The size beyond the span between the anchors; for anchors that meet, simply the size.
    Vec2 size{100, 100};

    // ---- Set-up helpers ----
    // Fills the parent exactly (anchors 0..1, no extra size, no offset).
    void fillParent();
    // Anchored at one point of the parent, with a fixed size.
    void place(Vec2 anchor, Vec2 pivotPoint, Vec2 pivotPosition, Vec2 fixedSize);
    // Sets the size along an axis (0: x, 1: y) to `length` whatever the anchors' span, inside a
    // parent of `parentLength` along that axis (by default the parent of the last layout).
    void setLength(int axis, float length);
    void setLength(int axis, float length, float parentLength);

    // ---- Results of the last layout ----
    // The rectangle in the object's local space (the pivot is the origin).
    const Rect& rect() const { return rect_; }
    float width() const { return rect_.width; }
    float height() const { return rect_.height; }
    // The bounds of the rectangle and of every element laid out below it, in local space, as of
    // the last layout of its canvas; none before it was laid out.
    const std::optional<Rect>& subtreeBounds() const { return subtreeBounds_.bounds; }
    // The rectangle's parent: the UiRect of the parent object, or null.
    UiRect* parentRect() const;
    // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
    std::array<Vec3, 4> worldCorners() const;
    // The point of the rectangle at fractions (0..1, 0..1) of it, in world space.
    Vec3 worldPoint(Vec2 fraction) const;

    // Measured sizes (the layout's, or measured now through measureNow).
    const AxisMeasure& measure(int axis) const { return measure_[axis & 1]; }
    // The preferred height of this element (layout group, label or layout size), measured now
    // from the current widths.
    float preferredHeight();
    float preferredWidth();

    // ---- Used by the layout pass ----
    void setMeasure(int axis, AxisMeasure m) { measure_[axis & 1] = m; }
    // Works out the rectangle along one axis inside the parent's rectangle (parent local space)
    // and writes that part of the object's local position.
    void placeAlong(int axis, const Rect& parent);
    // Sets the whole rectangle directly (the canvas root).
    void setRect(const Rect& r) { rect_ = r; }
    void setSubtreeBounds(const Rect& r) { subtreeBounds_.bounds = r; }
    // Whether layout groups skipped the element (its layout size says so) at its last layout.
    void noteSkippedByGroups(bool skipped) { skippedByGroups_ = skipped; }
    bool skippedByGroups() const { return skippedByGroups_; }
    // Writes the object's local position again from the rectangle and the parent (after a
    // change of `position` between layouts, as scrolling does).
    void refreshPlacement();

  private:
    Rect rect_;
    Rect parentRect_;
    AxisMeasure measure_[2];
    bool skippedByGroups_ = false;
    // A copy starts without: its subtree is laid out afresh before anything relies on it.
    struct SubtreeBounds {
        std::optional<Rect> bounds;
        SubtreeBounds() = default;
        SubtreeBounds(const SubtreeBounds&) {}
        SubtreeBounds& operator=(const SubtreeBounds&) = delete;
    };
    SubtreeBounds subtreeBounds_;
};

// The UiRect of an object, added when it has none.
UiRect& ensureRect(SceneObject& object);

}  // namespace stagehand
