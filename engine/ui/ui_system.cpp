// The UI system's frame work: routing, layout and drawing. Main thread only.
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout/layout_pass.h"
#include "engine/ui/ui_drawing.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand {

UiSystem* UiSystem::of(const World& world) {
    return world.service<UiSystem>();
}

Vec2 UiSystem::screenSize(const World& world) {
    if (const Platform* p = Platform::of(world)) return p->screenSize();
    if (const RenderService* r = world.service<RenderService>()) {
        const PixelSize s = r->screenSize();
        if (s.width > 0 && s.height > 0)
            return {static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    return {540, 960};
}

float UiSystem::dragDistance(const World& world) {
    const Platform* p = Platform::of(world);
    const float perCm = p ? p->pixelsPerCentimetre() : Platform::kDefaultDpi / 2.54f;
    return std::max(5.0f, 0.2f * perCm);
}

std::vector<UiElement> UiSystem::elements(const World& world) const {
    std::vector<UiElement> out;
    collectUiElements(world, screenSize(world), out);
    return out;
}

void UiSystem::beginFrame(World& world) {
    const Input* input = Input::of(world);
    if (!input) return;
    // Elements are hit only by touches: a frame without any (still fed to the recognisers)
    // does not collect them.
    scratch_.clear();
    if (!input->touches().empty()) {
        findUiRoots(world, routingRoots_);
        collectUiElements(routingRoots_, screenSize(world), scratch_, true);
    }
    // The facility is looked for again only when there are touches to give it.
    if (!gestures_ && !input->touches().empty()) gestures_ = GestureFacility::find(world);
    // What the feed needs, reached through one reference: the function holding it then fits in
    // place and the routing allocates nothing.
    struct Feed {
        World& world;
        const Input& input;
        GestureFacility* gestures;
    } feed{world, *input, gestures_.get()};
    router_.route(input->touches(), scratch_, dragDistance(world), [&feed](TouchClaims& claims) {
        if (!feed.gestures || !feed.gestures->isLive()) return;
        GestureFrame frame;
        frame.touches = feed.input.touches();
        frame.frameSeconds = feed.world.clock().frameSeconds;
        if (const Platform* p = Platform::of(feed.world))
            frame.pixelsPerCentimetre = p->pixelsPerCentimetre();
        frame.claims = &claims;
        feed.gestures->feed(frame);
    });
}

void UiSystem::layout(World& world) {
    layoutCanvases(world, false);
}

void UiSystem::layoutCanvases(World& world, bool cullScrolledOut) {
    const Vec2 screen = screenSize(world);
    const Platform* platform = Platform::of(world);
    const std::optional<Rect> box =
        platform ? std::optional<Rect>(platform->screenBox()) : std::nullopt;
    findUiRoots(world, roots_);
    layoutPass_.cullOutsideViews(cullScrolledOut ? std::span<ScrollView* const>(roots_.scrollViews)
                                                 : std::span<ScrollView* const>());
    for (Canvas* c : roots_.canvases) {
        c->fitScreen(screen, box);
        UiRect* root = c->object().find<UiRect>();
        if (root) layoutPass_.layoutTree(*root, root->rect());
    }
    for (ScrollView* s : roots_.scrollViews) s->afterLayout();
}

void UiSystem::draw(const World& world, DrawContext& context) {
    collectUiElements(roots_, screenSize(world), scratch_, true);
    drawUiElements(context, scratch_, screenSize(world));
}

void UiSystem::render(World& world) {
    layoutCanvases(world, true);
    drawing_ = &world;
    if (overlay_.active()) return;
    if (RenderService* r = world.service<RenderService>())
        overlay_ = r->addOverlay(kOverlaySortKey, [this](OverlayFrame& frame) {
            if (drawing_) draw(*drawing_, frame.context);
        });
}

}  // namespace stagehand
