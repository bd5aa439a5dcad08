// Safe-area fitting.
#include "app/navigation/safe_area.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui_geometry.h"

namespace stagehand {
namespace {

// Shortest text that reads back as the same float ("1080", "12.5").
std::string number(float v) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

}  // namespace

void SafeArea::onCreated() {
    Panel = object().find<UiRect>();
    Refresh();
}

Rect SafeArea::GetSafeArea() const {
    const Platform* p = Platform::of(world());
    return p ? p->safeArea() : Rect{};
}

void SafeArea::Refresh() {
    Rect r = GetSafeArea();
    const Platform* p = Platform::of(world());
    const Rect box = p ? p->screenBox() : Rect{};
    if (!(r == LastSafeArea) || !(box == LastBox)) ApplySafeArea(r);
}

void SafeArea::ApplySafeArea(Rect r) {
    LastSafeArea = r;
    const Platform* p = Platform::of(world());
    // The platform keeps the screen at least 1 pixel each way, so these never divide by zero.
    const float w = p ? static_cast<float>(p->screenWidth()) : 1.0f;
    const float h = p ? static_cast<float>(p->screenHeight()) : 1.0f;
    // Fractions of the part of the screen the canvas takes (the whole screen, or the box a
    // desktop window shows a screen of the other orientation in).
    const Rect box = p ? p->screenBox() : Rect{0, 0, w, h};
    LastBox = p ? box : Rect{};
    const Rect inBox = intersect(r, box);
    if (UiRect* panel = Panel.get()) {
        panel->anchorMin = {(inBox.x - box.x) / box.width, (inBox.y - box.y) / box.height};
        panel->anchorMax = {(inBox.x + inBox.width - box.x) / box.width,
                            (inBox.y + inBox.height - box.y) / box.height};
    }
    log::info("New safe area applied to " + object().name() + ": x=" + number(r.x) +
              ", y=" + number(r.y) + ", w=" + number(r.width) + ", h=" + number(r.height) +
              " on full extents w=" + number(w) + ", h=" + number(h));
}

}  // namespace stagehand
