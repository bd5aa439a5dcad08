// A canvas: the root of a tree of UI elements. It scales its elements from a reference
// resolution to the screen and places them either over the screen (overlay) or on a plane in
// front of a camera (drawn and hit through that camera). Main thread only. The canvas needs a
// UiRect on its object (added when created) and is laid out by the UI system every frame.
#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/ui/instance_list.h"

namespace stagehand {

class UiRect;

class Canvas : public Component, public InstanceList<Canvas> {
    STAGEHAND_COMPONENT(Canvas)

  public:
    enum class Mode { Overlay, ThroughCamera };

    Mode mode = Mode::Overlay;
    Ref<Camera> camera;         // for ThroughCamera
    float planeDistance = 100;  // how far in front of the camera the canvas lies
    Vec2 referenceSize{1080, 1920};
    // How the scale follows the screen. By the shorter side (the default: one rule for every
    // screen): the reference's shorter side spans the screen's, whichever way the screen is
    // turned, so a control keeps its size on a phone upright or on its side and a tall screen
    // gains length, not a smaller page. By a blend: `scaleBalance` 0 by width, 1 by height,
    // between, a blend of both.
    enum class Scaling { ShorterSide, Blend };
    Scaling scaling = Scaling::ShorterSide;
    float scaleBalance = 0.5f;
    int sortOrder = 0;  // higher orders draw over lower ones

    void onCreated() override;

    // Screen pixels per canvas unit, and the canvas's size in canvas units (last layout).
    float scaleFactor() const { return scale_; }
    Vec2 canvasSize() const { return size_; }
    // The camera the canvas is drawn through, or null for an overlay (also when its camera has
    // gone).
    const Camera* drawingCamera() const;
    // The platform's safe area in canvas units, from the canvas's lower-left corner.
    Rect safeAreaInCanvas(const Rect& safeAreaPixels) const;

    // Places the canvas for a screen of this size: its scale, rectangle and transform. An
    // overlay takes the part `box` of the screen (pixels from the lower-left corner) when given.
    void fitScreen(Vec2 screenPixels, std::optional<Rect> box = std::nullopt);

    // The canvas a UI object belongs to (its outermost canvas), or null.
    static Canvas* of(const SceneObject& object);

  private:
    float scale_ = 1;
    Vec2 size_;
    bool warnedNoCamera_ = false;
};

// Screen pixels per canvas unit for a screen against a reference size: by a blend of width and
// height, or by the shorter sides.
float canvasScaleFactor(Vec2 screen, Vec2 reference, float balance);
float shorterSideScaleFactor(Vec2 screen, Vec2 reference);

}  // namespace stagehand
