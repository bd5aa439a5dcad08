// Routine resumption. Main thread only.
#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace stagehand {

// Waits are given in float seconds and the clock adds float frame durations: allow for rounding.
constexpr double kTimeSlack = 1e-6;

void Routine::promise_type::unhandled_exception() {
    // Failures are not thrown to the user: the routine ends and the log says so.
    log::error("A routine ended with an exception");
    wait = Wait::None;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
}

void RoutineScheduler::end(Entry& e) {
    if (e.handle && e.handle != running_) e.handle.destroy();
    e.handle = {};
}

bool RoutineScheduler::step(Entry& e, double now) {
    Routine::Handle outer = running_;
    running_ = e.handle;
    e.handle.resume();
    running_ = outer;
    if (e.handle.done()) return false;
    auto& p = e.handle.promise();
    if (p.wait == Routine::Wait::Seconds) e.resumeAt = now + static_cast<double>(p.seconds);
    return true;
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine, double now) {
    Routine::Handle h = routine.release();
    RoutineId id = nextId_++;
    if (!h) return id;
    entries_.push_back({id, Ref<Component>(&owner), h, now});
    // Step through a copy of the handle: the vector may grow while the routine runs.
    Entry e = entries_.back();
    ++resuming_;
    bool alive = step(e, now);
    --resuming_;
    for (auto& entry : entries_)
        if (entry.id == id) {
            if (!entry.handle) {
                e.handle.destroy();  // stopped while it ran
            } else {
                entry.resumeAt = e.resumeAt;
                if (!alive) end(entry);
            }
        }
    if (resuming_ == 0) compact();
    return id;
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id) end(e);
    if (resuming_ == 0) compact();
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e.handle && e.owner.id() == owner.handle()) end(e);
    if (resuming_ == 0) compact();
}

void RoutineScheduler::resume(double now) {
    // Routines started during this pass already ran their first step.
    const std::size_t n = entries_.size();
    ++resuming_;
    for (std::size_t i = 0; i < n; ++i) {
        if (!entries_[i].handle) continue;
        Component* owner = entries_[i].owner.get();
        if (!owner) {
            end(entries_[i]);
            continue;
        }
        if (!owner->object().activeInHierarchy()) continue;
        auto& p = entries_[i].handle.promise();
        bool ready = true;
        switch (p.wait) {
            case Routine::Wait::Seconds:
                ready = now + kTimeSlack >= entries_[i].resumeAt;
                break;
            case Routine::Wait::Condition:
                ready = !p.condition || p.condition();
                break;
            default:
                break;
        }
        if (!ready || !entries_[i].handle) continue;
        Entry e = entries_[i];
        bool alive = step(e, now);
        // The routine may have stopped itself (or others) while it ran.
        if (!entries_[i].handle) {
            e.handle.destroy();  // stopped while it ran
            continue;
        }
        entries_[i].resumeAt = e.resumeAt;
        if (!alive) end(entries_[i]);
    }
    --resuming_;
    compact();
}

void RoutineScheduler::compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const Entry& e) { return bool(e.handle); }));
}

bool RoutineScheduler::running(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return e.id == id && e.handle; });
}

}  // namespace stagehand
