// Component helpers that need the world. Main thread only.
#include "engine/core/component.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {

World& Component::world() const {
    return object_->world();
}

bool Component::isLive() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy() && object_->scene() &&
           object_->scene()->live();
}

RoutineId Component::startRoutine(Routine routine) {
    World& w = world();
    return w.routines().start(*this, std::move(routine), w.clock().sinceStart);
}

void Component::stopRoutine(RoutineId id) {
    world().routines().stop(id);
}

void Component::stopAllRoutines() {
    world().routines().stopAll(*this);
}

}  // namespace stagehand
