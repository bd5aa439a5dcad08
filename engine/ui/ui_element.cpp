// Collecting UI elements in drawing order, and pointer hits on them. Main thread only.
#include "engine/ui/ui_element.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/modal_backdrop.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/pressable.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand {
namespace {

struct Walk {
    std::vector<UiElement>& out;
    const std::vector<const UiRect*>& viewports;
    Canvas* canvas;
    int canvasIndex;
    ScreenSpace space;
    float canvasScale;  // world scale of the canvas object (through-camera canvases)
    bool cull;          // leave out subtrees that lie wholly outside their clip
};

// Whether a child and everything laid out below it lie outside the clip, given as its bounds in
// the parent's space.
bool outsideClip(const SceneObject& child, const Rect& parentClip) {
    const UiRect* rect = child.find<UiRect>();
    if (!rect || !rect->subtreeBounds()) return false;
    return !meets(boundsInParent(child, *rect->subtreeBounds()), parentClip);
}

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
    if (const Pressable* p = enabledOn<Pressable>(o); p && !p->interactable)
        opacity *= Pressable::kSwitchedOffOpacity;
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

    if (std::find(w.viewports.begin(), w.viewports.end(), rect) != w.viewports.end()) {
        const Rect bounds = screenBounds(*rect, w.space);
        clip = clip ? intersect(*clip, bounds) : bounds;
    }
    // Culling (overlays only, where world units are screen pixels): the clip in this element's
    // space, once for all its children.
    std::optional<Rect> localClip;
    if (w.cull && clip && !w.space.camera && !o.children().empty()) {
        const Rect c = mappedBounds(toWorld.inverse(), *clip);
        if (std::isfinite(c.x + c.y + c.width + c.height)) localClip = c;
    }
    // A column or row that kept its children's bounds from the last layout has them side by
    // side: the children outside the clip are passed over without being looked at.
    if (localClip)
        if (const LinearLayout* group = o.find<LinearLayout>();
            group && group->keptChildren().current(o.childrenVersion())) {
            for (const KeptChild& c : group->keptChildren().children)
                if (!c.hasBounds || meets(c.bounds, *localClip))
                    visit(w, c.rect->object(), toWorld, opacity, catches, clip);
            return;
        }
    for (const auto& child : o.children()) {
        if (localClip && outsideClip(*child, *localClip)) continue;
        visit(w, *child, toWorld, opacity, catches, clip);
    }
}

}  // namespace

UiRoots findUiRoots(const World& world) {
    UiRoots roots;
    findUiRoots(world, roots);
    return roots;
}

void findUiRoots(const World& world, UiRoots& roots) {
    roots.canvases.clear();
    roots.scrollViews.clear();
    roots.viewports.clear();
    auto inWorld = [&](const Component& c) { return c.isLive() && &c.world() == &world; };
    InstanceList<Canvas>::forEach([&](Canvas& canvas) {
        if (inWorld(canvas) && Canvas::of(canvas.object()) == &canvas)
            roots.canvases.push_back(&canvas);
    });
    InstanceList<ScrollView>::forEach([&](ScrollView& scroll) {
        if (!inWorld(scroll)) return;
        roots.scrollViews.push_back(&scroll);
        if (const UiRect* v = scroll.viewRect()) roots.viewports.push_back(v);
    });
    auto key = [](const Canvas* c) {
        const Camera* cam = c->drawingCamera();
        return cam ? std::pair<int, int>{0, cam->order} : std::pair<int, int>{1, c->sortOrder};
    };
    // A stable insertion sort: a few canvases, and no buffer to allocate as std::stable_sort's.
    auto& list = roots.canvases;
    for (std::size_t i = 1; i < list.size(); ++i)
        for (std::size_t j = i; j > 0 && key(list[j]) < key(list[j - 1]); --j)
            std::swap(list[j], list[j - 1]);
}

void collectUiElements(const UiRoots& roots, Vec2 screenSize, std::vector<UiElement>& out,
                       bool cullOutsideClips) {
    out.clear();
    for (std::size_t i = 0; i < roots.canvases.size(); ++i) {
        Canvas* c = roots.canvases[i];
        Walk w{out,
               roots.viewports,
               c,
               static_cast<int>(i),
               {screenSize, c->drawingCamera()},
               std::max(1e-9f, c->object().worldScale().x),
               cullOutsideClips};
        // Groups above the canvas count too; the canvas's own group is taken by visit.
        const SceneObject* above = c->object().parent();
        visit(w, c->object(), above ? above->localToWorld() : Mat4::identity(),
              above ? groupOpacity(*above) : 1.0f, above ? groupsCatchInput(*above) : true,
              std::nullopt);
    }
}

void collectUiElements(const World& world, Vec2 screenSize, std::vector<UiElement>& out) {
    collectUiElements(findUiRoots(world), screenSize, out, false);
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
