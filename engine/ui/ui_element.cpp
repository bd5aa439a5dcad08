// Collecting UI elements in drawing order, and pointer hits on them. Main thread only.
#include "engine/ui/ui_element.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/modal_backdrop.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand {
namespace {

struct Walk {
    std::vector<UiElement>& out;
    const std::unordered_set<const UiRect*>& viewports;
    Canvas* canvas;
    int canvasIndex;
    ScreenSpace space;
    float canvasScale;  // world scale of the canvas object (through-camera canvases)
};

bool takesInput(const SceneObject& o) {
    if (const UiImage* i = o.find<UiImage>(); i && i->enabled() && i->takesInput) return true;
    if (const Label* l = o.find<Label>(); l && l->enabled() && l->takesInput) return true;
    return false;
}

void visit(Walk& w, SceneObject& o, float opacity, bool catches, std::optional<Rect> clip) {
    if (!o.activeSelf()) return;
    UiRect* rect = o.find<UiRect>();
    if (!rect) return;
    if (const OpacityGroup* g = o.find<OpacityGroup>(); g && g->enabled()) {
        opacity *= std::clamp(g->opacity, 0.0f, 1.0f);
        catches = catches && g->catchesInput;
    }
    UiElement e;
    e.rect = rect;
    e.canvas = w.canvas;
    e.canvasIndex = w.canvasIndex;
    e.space = w.space;
    e.opacity = opacity;
    e.clip = clip;
    const ModalBackdrop* b = o.find<ModalBackdrop>();
    e.backdrop = b && b->enabled() && catches;
    e.catchesInput = catches && takesInput(o);
    const float s = o.worldScale().x;
    e.pixelsPerUnit = w.space.camera ? w.canvas->scaleFactor() * s / w.canvasScale : s;
    w.out.push_back(e);

    if (w.viewports.count(rect)) {
        const Rect bounds = screenBounds(*rect, w.space);
        clip = clip ? intersect(*clip, bounds) : bounds;
    }
    for (const auto& child : o.children()) visit(w, *child, opacity, catches, clip);
}

}  // namespace

std::vector<Canvas*> canvasesInDrawingOrder(const World& world) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : world.findComponents<Canvas>())
        if (c->isLive() && Canvas::of(c->object()) == c) canvases.push_back(c);
    auto key = [](const Canvas* c) {
        const Camera* cam = c->drawingCamera();
        return cam ? std::pair<int, int>{0, cam->order} : std::pair<int, int>{1, c->sortOrder};
    };
    std::stable_sort(canvases.begin(), canvases.end(),
                     [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
    return canvases;
}

void collectUiElements(const World& world, Vec2 screenSize, std::vector<UiElement>& out) {
    out.clear();
    std::unordered_set<const UiRect*> viewports;
    for (const ScrollView* s : world.findComponents<ScrollView>())
        if (s->isLive())
            if (const UiRect* v = s->viewRect()) viewports.insert(v);
    const auto canvases = canvasesInDrawingOrder(world);
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        Walk w{out,
               viewports,
               c,
               static_cast<int>(i),
               {screenSize, c->drawingCamera()},
               std::max(1e-9f, c->object().worldScale().x)};
        // Groups above the canvas count too; the canvas's own group is taken by visit.
        const SceneObject* above = c->object().parent();
        visit(w, c->object(), above ? groupOpacity(*above) : 1.0f,
              above ? groupsCatchInput(*above) : true, std::nullopt);
    }
}

bool elementContains(const UiElement& e, Vec2 p) {
    if (e.clip && !e.clip->contains(p)) return false;
    return containsScreenPoint(*e.rect, p, e.space);
}

const UiElement* elementAt(const std::vector<UiElement>& elements, Vec2 p) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (it->backdrop) return &*it;
        if (it->catchesInput && elementContains(*it, p)) return &*it;
    }
    return nullptr;
}

}  // namespace stagehand
