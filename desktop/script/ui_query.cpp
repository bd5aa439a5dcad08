// UI queries for scripts. Main thread only.
#include "desktop/script/ui_query.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand {
namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

const Label* shownLabel(const UiElement& e) {
    const Label* l = e.rect->object().find<Label>();
    return l && l->enabled() && !l->text.empty() ? l : nullptr;
}

// The nearest component from the object up to its canvas that takes presses now.
Component* pressTaker(const UiElement& e) {
    for (SceneObject* o = &e.rect->object(); o; o = o->parent()) {
        for (const auto& c : o->components())
            if (PointerTarget* t = pointerTargetOf(c.get()); t && t->acceptsPress()) return c.get();
        if (e.canvas && o == &e.canvas->object()) break;
    }
    return nullptr;
}

}  // namespace

bool isShown(const UiElement& e, Vec2 screen) {
    if (e.opacity <= 0.01f) return false;
    const Rect bounds = screenBounds(*e.rect, e.space);
    if (bounds.width <= 0 || bounds.height <= 0) return false;
    Rect visible = intersect(bounds, {0, 0, screen.x, screen.y});
    if (e.clip) visible = intersect(visible, *e.clip);
    return visible.width > 0 && visible.height > 0;
}

std::vector<std::string> shownTexts(const World& world) {
    const Vec2 screen = UiSystem::screenSize(world);
    std::vector<UiElement> elements;
    collectUiElements(world, screen, elements);
    std::vector<std::string> out;
    for (const UiElement& e : elements)
        if (const Label* l = shownLabel(e); l && isShown(e, screen)) out.push_back(l->shownText());
    return out;
}

std::optional<TapTarget> findTapTarget(const World& world, std::string_view text,
                                       std::string* why) {
    const Vec2 screen = UiSystem::screenSize(world);
    std::vector<UiElement> elements;
    collectUiElements(world, screen, elements);
    std::unordered_map<const SceneObject*, std::size_t> indexOf;
    for (std::size_t i = 0; i < elements.size(); ++i) indexOf[&elements[i].rect->object()] = i;

    const std::string_view wanted = trimmed(text);
    bool sawLabel = false;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const Label* l = shownLabel(*it);
        if (!l || trimmed(l->shownText()) != wanted) continue;
        sawLabel = true;
        Component* target = pressTaker(*it);
        if (!target) continue;
        const auto found = indexOf.find(&target->object());
        if (found == indexOf.end()) continue;
        TapTarget t;
        t.target = target;
        t.element = elements[found->second];
        const Rect bounds = screenBounds(*t.element.rect, t.element.space);
        t.point = bounds.center();
        const bool onScreen = Rect{0, 0, screen.x, screen.y}.contains(t.point);
        const bool inView = !t.element.clip || t.element.clip->contains(t.point);
        const bool visible = t.element.opacity > 0.01f;
        const Component* taker = onScreen && inView && visible
                                     ? PointerRouter::pressTargetAt(elements, t.point)
                                     : nullptr;
        t.reachable = taker == target;
        if (!onScreen)
            t.notReachable = "its centre is outside the screen";
        else if (!inView)
            t.notReachable = "it is scrolled out of its view";
        else if (!visible)
            t.notReachable = "it is hidden (transparent)";
        else if (!t.reachable)
            t.notReachable = taker ? "it is covered by '" + taker->object().name() + "'"
                                   : "it is covered by something that takes no presses";
        // Out of its view, or covered where it is (by a notice over the list's foot, say): its
        // list can bring it to the middle, as a user would scroll it.
        if (!t.reachable)
            if (SceneObject* p = target->object().parent())
                t.scroller = p->findInParents<ScrollView>();
        return t;
    }
    if (why)
        *why = sawLabel ? "a label shows it, but nothing interactable takes presses there"
                        : "no label shows it";
    return std::nullopt;
}

}  // namespace stagehand
