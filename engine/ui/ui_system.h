// The UI system: a service that, each frame, routes the touches (at the start of the frame, against
// the layout the user saw): its pointer router is the one owner of the touches and hands them to
// the gesture facility's recognisers and to the UI elements. It lays out every canvas (in the
// render phase, after all updates) and draws the canvases in an overlay pass of the render
// service. Main thread only.
// It owns its pointer router and its overlay registration; the elements belong to their scenes.
//
// Its slot puts it after the input service and before the render service.
#pragma once

#include <vector>

#include "engine/core/service.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/render/render_service.h"
#include "engine/ui/layout/layout_pass.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_element.h"

namespace stagehand {

class DrawContext;

class UiSystem : public Service {
  public:
    ServiceSlot slot() const override { return ServiceSlot::Ui; }
    // Overlay sort key of the UI's drawing pass.
    static constexpr int kOverlaySortKey = 100;

    static UiSystem* of(const World& world);

    void beginFrame(World& world) override;
    void render(World& world) override;

    // Lays out every canvas for the current screen now, in full. (The frame's own layout, in the
    // render phase, leaves out the entries of scroll views far out of view: see LayoutPass.)
    void layout(World& world);
    // Draws every canvas with the context (its projection set to screen pixels), as of the
    // last layout.
    void draw(const World& world, DrawContext& context);

    // The screen the UI is laid out for: the platform's, else the render service's, else
    // 540 x 960.
    static Vec2 screenSize(const World& world);
    // Elements in drawing order, as of the last layout.
    std::vector<UiElement> elements(const World& world) const;
    // How far a touch must move before it drags: 0.2 cm on the platform's display, at least
    // 5 pixels.
    static float dragDistance(const World& world);

    PointerRouter& router() { return router_; }

  private:
    void layoutCanvases(World& world, bool cullScrolledOut);

    PointerRouter router_;
    Ref<GestureFacility> gestures_;  // found once, again when it has gone
    OverlayRegistration overlay_;
    std::vector<UiElement> scratch_;
    UiRoots roots_;         // as of the last layout, for the drawing that follows it
    UiRoots routingRoots_;  // at the start of the frame
    LayoutPass layoutPass_;
    const World* drawing_ = nullptr;
};

}  // namespace stagehand
