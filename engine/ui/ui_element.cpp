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

template <class T>
const T* enabledOn(const SceneObject& o) {
    const T* t = o.find<T>();
    return t && t->enabled() ? t : nullptr;
}

void visit(Walk& w, SceneObject& o, const Mat4& parentToWorld, float opacity, bool catches,
           std::optional<Rect> clip) {
    if (!o.activeSelf()) return;
    UiRect* rect = o.find<UiRect>();
    if (!rect) return;
    const Mat4 toWorld = parentToWorld * o.localMatrix();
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
    e.backdrop = catches && enabledOn<ModalBackdrop>(o);
    e.image = enabledOn<UiImage>(o);
    e.label = enabledOn<Label>(o);
    e.catchesInput =
        catches && ((e.image && e.image->takesInput) || (e.label && e.label->takesInput));
    e.localToWorld = toWorld;
    // The x axis's length under the matrix: screen pixels (or world units) per local unit.
    const float s = Vec3{toWorld.m[0], toWorld.m[1], toWorld.m[2]}.length();
    e.pixelsPerUnit = w.space.camera ? w.canvas->scaleFactor() * s / w.canvasScale : s;
    w.out.push_back(e);

    if (w.viewports.count(rect)) {
        const Rect bounds = screenBounds(*rect, w.space);
        clip = clip ? intersect(*clip, bounds) : bounds;
    }
    for (const auto& child : o.children()) visit(w, *child, toWorld, opacity, catches, clip);
}

}  // namespace

UiRoots findUiRoots(const World& world) {
    UiRoots roots;
    // One pass over every live component of the world.
    for (Component* c : world.components()) {
        if (!c || !c->isLive()) continue;
        if (auto* canvas = dynamic_cast<Canvas*>(c)) {
            if (Canvas::of(canvas->object()) == canvas) roots.canvases.push_back(canvas);
        } else if (auto* scroll = dynamic_cast<ScrollView*>(c)) {
            roots.scrollViews.push_back(scroll);
        }
    }
    auto key = [](const Canvas* c) {
        const Camera* cam = c->drawingCamera();
        return cam ? std::pair<int, int>{0, cam->order} : std::pair<int, int>{1, c->sortOrder};
    };
    std::stable_sort(roots.canvases.begin(), roots.canvases.end(),
                     [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
    return roots;
}

void collectUiElements(const UiRoots& roots, Vec2 screenSize, std::vector<UiElement>& out) {
    out.clear();
    std::unordered_set<const UiRect*> viewports;
    for (const ScrollView* s : roots.scrollViews)
        if (const UiRect* v = s->viewRect()) viewports.insert(v);
    for (std::size_t i = 0; i < roots.canvases.size(); ++i) {
        Canvas* c = roots.canvases[i];
        Walk w{out,
               viewports,
               c,
               static_cast<int>(i),
               {screenSize, c->drawingCamera()},
               std::max(1e-9f, c->object().worldScale().x)};
        // Groups above the canvas count too; the canvas's own group is taken by visit.
        const SceneObject* above = c->object().parent();
        visit(w, c->object(), above ? above->localToWorld() : Mat4::identity(),
              above ? groupOpacity(*above) : 1.0f, above ? groupsCatchInput(*above) : true,
              std::nullopt);
    }
}

void collectUiElements(const World& world, Vec2 screenSize, std::vector<UiElement>& out) {
    collectUiElements(findUiRoots(world), screenSize, out);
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
