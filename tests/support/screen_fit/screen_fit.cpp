// The screen-fit check. Main thread only.
#include "screen_fit.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets/pressable.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand::testing {
namespace {

// Pixels of slack for rounding and antialiased edges.
constexpr float kSlack = 1.5f;

std::string describe(const SceneObject& o) {
    std::string name = "\"" + o.name() + "\"";
    if (const SceneObject* p = o.parent()) name += " in \"" + p->name() + "\"";
    return name;
}

std::string pixels(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%d,%d %dx%d)", int(r.x), int(r.y), int(r.width),
                  int(r.height));
    return text;
}

bool inside(const Rect& inner, const Rect& outer, float slack = kSlack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

bool isAncestor(const SceneObject& a, const SceneObject& b) {
    for (const SceneObject* o = b.parent(); o; o = o->parent())
        if (o == &a) return true;
    return false;
}

// The screen bounds of the text's ink (its glyphs as laid out in the label's box), or none for
// an empty text or a label drawn through a camera.
std::optional<Rect> inkBounds(const UiElement& e) {
    if (!e.label || e.space.camera) return std::nullopt;
    const TextLayout& layout = e.label->layout(e.pixelsPerUnit);
    std::optional<Rect> ink;
    for (const GlyphQuad& glyph : layout.glyphs)
        if (glyph.rect.width > 0 && glyph.rect.height > 0)
            ink = ink ? unite(*ink, glyph.rect) : glyph.rect;
    if (!ink) return std::nullopt;
    return mappedBounds(e.localToWorld, *ink);
}

// Whether an element inside a scroll view can be brought into it: along an axis the view scrolls,
// it lies on the content; along one it does not, inside the view.
bool reachableInView(const SceneObject& o, const Rect& bounds, const ScreenSpace& space) {
    const ScrollView* view = o.parent() ? o.parent()->findInParents<ScrollView>() : nullptr;
    const UiRect* viewRect = view ? view->viewRect() : nullptr;
    if (!viewRect) return true;
    const Rect shown = screenBounds(*viewRect, space);
    const UiRect* content = view->content.get();
    const Rect whole = content ? unite(shown, screenBounds(*content, space)) : shown;
    const Rect x = view->horizontal ? whole : shown;
    const Rect y = view->vertical ? whole : shown;
    return inside({bounds.x, y.y, bounds.width, y.height}, {x.x, y.y, x.width, y.height}) &&
           inside({x.x, bounds.y, x.width, bounds.height}, {x.x, y.y, x.width, y.height});
}

}  // namespace

std::vector<std::string> screenFitProblems(World& world, const DisplayShape& shape) {
    UiSystem* ui = UiSystem::of(world);
    if (!ui) return {"no UI system"};
    ui->layout(world);
    const Vec2 screenSize = UiSystem::screenSize(world);
    const Rect screen{0, 0, screenSize.x, screenSize.y};
    const std::vector<UiElement> all = ui->elements(world);

    // While a dialog is open only what lies over its backdrop can be reached.
    std::size_t first = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].backdrop) first = i;

    std::vector<std::string> problems;
    struct Control {
        const SceneObject* object;
        Rect bounds;
    };
    std::vector<Control> controls;
    const float minimum = minimumTouchPixels(shape.dpi);

    for (std::size_t i = first; i < all.size(); ++i) {
        const UiElement& e = all[i];
        const SceneObject& o = e.rect->object();
        if (e.space.camera) continue;  // drawn into the scene; judged by its own screen's tests
        const Rect bounds = screenBounds(*e.rect, e.space);
        // Scrolled partly out of its view: it can be scrolled in.
        const bool shownWhole = !e.clip || inside(bounds, *e.clip);
        const bool shownAtAll = !e.clip || (intersect(bounds, *e.clip).width > 0 &&
                                            intersect(bounds, *e.clip).height > 0);

        const Pressable* control = o.find<Pressable>();
        const bool pressable =
            control && control->enabled() && control->isInteractable() && e.opacity > 0;
        if (e.clip && (pressable || (e.label && !e.label->text.empty())) &&
            !reachableInView(o, bounds, e.space)) {
            problems.push_back(describe(o) + " is cut off: it cannot be scrolled into view " +
                               pixels(bounds));
            continue;
        }
        if (pressable) {
            if (std::min(bounds.width, bounds.height) < minimum - kSlack)
                problems.push_back(describe(o) + " is " + pixels(bounds) + ", under 48 dp (" +
                                   std::to_string(int(minimum)) + " px)");
            if (shownWhole) {
                const Vec2 centre{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
                if (!inside({centre.x, centre.y, 0, 0}, screen))
                    problems.push_back(describe(o) + " has its centre off the screen " +
                                       pixels(bounds));
                controls.push_back({&o, bounds});
            }
        }

        if (!shownAtAll) continue;
        if (const auto ink = inkBounds(e); ink && e.opacity > 0) {
            // A glyph's ink may overhang its advance a little (italics, round letters).
            const float overhang = kSlack + 0.1f * e.label->fontSize * e.pixelsPerUnit;
            if (!inside(*ink, bounds, overhang))
                problems.push_back(describe(o) + " text \"" + e.label->shownText().substr(0, 24) +
                                   "\" " + pixels(*ink) + " runs out of its box " + pixels(bounds));
            else if (shownWhole && !inside(*ink, screen, overhang))
                problems.push_back(describe(o) + " text \"" + e.label->shownText().substr(0, 24) +
                                   "\" runs off the screen " + pixels(*ink));
        }
    }

    for (std::size_t a = 0; a < controls.size(); ++a)
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            const Control &p = controls[a], &q = controls[b];
            if (isAncestor(*p.object, *q.object) || isAncestor(*q.object, *p.object)) continue;
            const Rect both = intersect(p.bounds, q.bounds);
            if (both.width > kSlack && both.height > kSlack)
                problems.push_back(describe(*p.object) + " and " + describe(*q.object) +
                                   " overlap");
        }
    return problems;
}

}  // namespace stagehand::testing
