// Opacity group queries up the hierarchy. Main thread only.
#include "engine/ui/opacity_group.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace stagehand {
namespace {

// Tests the object itself first, then each ancestor, and stops at the first enabled group that
// fails. Disabled groups are skipped, and a chain without any enabled group passes.
template <class Test>
bool everyGroup(const SceneObject& object, Test test) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const OpacityGroup* g = o->find<OpacityGroup>(); g && g->enabled() && !test(*g))
            return false;
    return true;
}

}  // namespace

float groupOpacity(const SceneObject& object) {
    float alpha = 1;
    // Each opacity is clamped before it is multiplied in, so a group set to 2 counts as 1 and
    // cannot brighten a parent at 0.5.
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const OpacityGroup* g = o->find<OpacityGroup>(); g && g->enabled())
            alpha *= std::clamp(g->opacity, 0.0f, 1.0f);
    return alpha;
}

bool groupsAllowInteraction(const SceneObject& object) {
    return everyGroup(object, [](const OpacityGroup& g) { return g.interactable; });
}

bool groupsCatchInput(const SceneObject& object) {
    return everyGroup(object, [](const OpacityGroup& g) { return g.catchesInput; });
}

}  // namespace stagehand
