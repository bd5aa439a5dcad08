// Resumes the stepwise routines of every component. Owned by the world; main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace stagehand {

class RoutineScheduler {
  public:
    ~RoutineScheduler();

    // Runs the routine's first step at once, then keeps it until it ends.
    RoutineId start(Component& owner, Routine routine, double now);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    // Resumes every routine whose wait is over (at most one step each per call).
    void resume(double now);
    std::size_t count() const;
    bool running(RoutineId id) const;

  private:
    struct Entry {
        RoutineId id;
        Ref<Component> owner;
        Routine::Handle handle;
        double resumeAt;
    };
    // Steps the routine once; returns false when it has finished.
    bool step(Entry& e, double now);
    void compact();

    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    int resuming_ = 0;
    // The routine being stepped: stopping it only marks it, it is freed once it has suspended.
    Routine::Handle running_{};
    void end(Entry& e);
};

}  // namespace stagehand
