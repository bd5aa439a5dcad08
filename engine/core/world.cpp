// The world and its frame loop. Main thread only.
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"

namespace stagehand {

// Runs the frame loop and carries components through their life. A component enters through
// componentAttached, is registered and told in createComponent, waits in pendingStart_ until
// runStarts finds it live, and then gets its tick and frame callbacks through forEachStarted.
// Destruction blanks its slot in registry_, and compactRegistry closes the gaps after scene loads.
// The pending lists hold Ref handles that are looked up again before use, since an earlier
// callback may have destroyed the target.
World::CreationBatch::CreationBatch(World& w) : world_(w) {
    ++world_.batchDepth_;
}

World::CreationBatch::~CreationBatch() {
    // Only the outermost batch delivers: closing an inner one takes the depth from 2 to 1 and
    // leaves its components queued.
    if (--world_.batchDepth_ > 0) return;
    // Taken out before the callbacks run, because onCreated may copy another tree, whose own batch
    // fills and empties batchCreated_ during this loop.
    auto created = std::move(world_.batchCreated_);
    world_.batchCreated_.clear();
    for (auto& ref : created)
        if (Component* c = ref.get()) world_.createComponent(*c);
}

World::World() = default;

World::~World() {
    // Unloading here, in the body, happens while all members still exist for the callbacks it
    // causes.
    scenes_.unloadAll();
}

// ---------------------------------------------------------------- objects

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    return parent ? parent->createChild(std::move(name))
                  : scenes_.active().createRoot(std::move(name));
}

void World::componentAttached(Component& c) {
    if (c.created_ || c.destroyed_) return;
    // A component can be queued twice in one batch; createComponent repeats the created_ check, so
    // onCreated still runs once.
    if (batchDepth_ > 0) {
        batchCreated_.emplace_back(&c);
        return;
    }
    createComponent(c);
}

void World::componentAttachedTree(SceneObject& object) {
    registerTree(object);
}

void World::registerTree(SceneObject& object) {
    for (auto& c : object.components_) componentAttached(*c);
    for (auto& ch : object.children_) registerTree(*ch);
}

void World::createComponent(Component& c) {
    // Outside a live scene the component stays unmarked, so registerTree can bring it here again
    // once its object joins a live one.
    if (c.created_ || c.destroyed_ || !c.object_->scene_ || !c.object_->scene_->live()) return;
    // Marked and registered before onCreated, so that a callback which destroys its own component
    // finds a valid registry slot to blank.
    c.created_ = true;
    c.registryIndex_ = registry_.size();
    registry_.push_back(&c);
    pendingStart_.emplace_back(&c);
    c.onCreated();
}

void World::destroy(SceneObject& object) {
    // The flag keeps an object from being queued twice and makes cloneTree leave it out as a
    // child.
    if (object.pendingDestroy_) return;
    object.pendingDestroy_ = true;
    pendingDestroyObjects_.emplace_back(&object);
}

void World::destroy(Component& component) {
    pendingDestroyComponents_.emplace_back(&component);
}

void World::destroyNow(SceneObject& object) {
    destroyTreeNow(object);
}

void World::detachComponentNow(Component& c) {
    if (c.destroyed_) return;
    // Set before the callback, so that a destroy requested from within onDestroyed returns at the
    // check above.
    c.destroyed_ = true;
    routines_.stopAll(c);
    // A component that never received onCreated gets no onDestroyed and has no registry slot.
    if (c.created_) {
        c.onDestroyed();
        if (c.registryIndex_ < registry_.size() && registry_[c.registryIndex_] == &c) {
            // Blanked and not erased: forEachStarted may be walking the registry by index, and
            // erasing would shift the later components away from their registryIndex_.
            registry_[c.registryIndex_] = nullptr;
            registryHasGaps_ = true;
        }
    }
}

void World::destroyNow(Component& component) {
    // Fetched first, because erasing the list entry frees the component and it must not be touched
    // afterwards.
    SceneObject& owner = component.object();
    detachComponentNow(component);
    auto& list = owner.components_;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& p) { return p.get() == &component; });
    if (it != list.end()) list.erase(it);
    owner.changedAsChild();
}

void World::destroyTreeNow(SceneObject& object) {
    // Callbacks first, over the whole subtree, then free it in one go.
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_) detachComponentNow(*c);
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    // Holds the subtree until the function returns, so it is freed only after it has been unlinked
    // and the parent told.
    std::unique_ptr<SceneObject> owned;
    if (SceneObject* p = object.parent_) {
        auto& list = p->children_;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const auto& c) { return c.get() == &object; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
            p->childrenChanged();
        }
    } else if (object.scene_) {
        owned = object.scene_->releaseRoot(object);
    }
}

void World::runDeferredDestroys() {
    // Moved out so that component destroys requested by these callbacks wait for the next run.
    // Objects queued by them still go in this one, since that list is taken only after the
    // component loop.
    auto components = std::move(pendingDestroyComponents_);
    pendingDestroyComponents_.clear();
    for (auto& ref : components)
        if (Component* c = ref.get()) destroyNow(*c);
    auto objects = std::move(pendingDestroyObjects_);
    pendingDestroyObjects_.clear();
    // When a parent and its child are both queued and the parent goes first, the child's Ref has
    // to come back null here.
    for (auto& ref : objects)
        if (SceneObject* o = ref.get()) destroyTreeNow(*o);
}

// Copies the fields and components recursively and records each original and copy handle in rec.
// The result belongs to no scene yet and its references still point at the originals; copyTree
// settles both.
std::unique_ptr<SceneObject> World::cloneTree(const SceneObject& original, RefCopyRecorder& rec) {
    auto o = std::make_unique<SceneObject>(original.name_);
    rec.mapTarget(original.handle(), o->handle());
    o->tag_ = original.tag_;
    o->active_ = original.active_;
    o->position_ = original.position_;
    o->rotation_ = original.rotation_;
    o->scale_ = original.scale_;
    for (const auto& c : original.components_) {
        if (c->destroyed_) continue;
        auto copy = c->clone();
        rec.mapTarget(c->handle(), copy->handle());
        copy->object_ = o.get();
        o->components_.push_back(std::move(copy));
    }
    for (const auto& ch : original.children_) {
        // An object awaiting destruction stays in the tree until the Destroys phase, so it has to
        // be left out explicitly.
        if (ch->pendingDestroy_) continue;
        auto copy = cloneTree(*ch, rec);
        copy->parent_ = o.get();
        o->children_.push_back(std::move(copy));
    }
    return o;
}

SceneObject& World::copyTree(const SceneObject& original, SceneObject* parent,
                             bool keepWorldPlacement) {
    std::unique_ptr<SceneObject> copy;
    {
        RefCopyRecorder recorder;
        copy = cloneTree(original, recorder);
        // Waits until the whole tree is cloned, because a reference may point at an object that is
        // copied later than its holder.
        recorder.remap();
    }
    SceneObject& ref = *copy;
    // Opened before the tree is linked, so that onCreated runs when this function returns, with
    // parent, scene and placement set. Inside an outer batch it waits for that one.
    CreationBatch batch(*this);
    if (parent) {
        copy->parent_ = parent;
        copy->setSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(copy));
        parent->childrenChanged();
        ref.refreshActiveInHierarchy(parent->activeInHierarchy_);
    } else {
        Scene& active = scenes_.active();
        active.adoptRoot(std::move(copy), active.roots_.size());
    }
    // Done after linking, because a world placement can only be turned into a local one under the
    // final parent.
    if (keepWorldPlacement) {
        ref.setWorldPosition(original.worldPosition());
        ref.setWorldRotation(original.worldRotation());
    }
    if (ref.scene_ && ref.scene_->live()) registerTree(ref);
    return ref;
}

// ---------------------------------------------------------------- finding

SceneObject* World::findFirst(bool includeInactive,
                              const std::function<bool(const SceneObject&)>& match) const {
    std::vector<SceneObject*> stack;
    for (const Scene* s : scenes_.searchOrder()) {
        // Pushed in reverse so that the first is popped first: for roots A and B, A's whole
        // subtree is searched before B.
        for (auto it = s->roots().rbegin(); it != s->roots().rend(); ++it)
            stack.push_back(it->get());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            // Skips the whole subtree, since the children of an inactive object are never pushed.
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (match(*o)) return o;
            for (auto c = o->children().rbegin(); c != o->children().rend(); ++c)
                stack.push_back(c->get());
        }
    }
    return nullptr;
}

SceneObject* World::findObject(std::string_view name) const {
    return findFirst(false, [&](const SceneObject& o) { return o.name() == name; });
}

SceneObject* World::findObjectIncludingInactive(std::string_view name) const {
    return findFirst(true, [&](const SceneObject& o) { return o.name() == name; });
}

SceneObject* World::findByTag(std::string_view tag) const {
    return findFirst(false, [&](const SceneObject& o) { return o.tag() == tag; });
}

std::vector<SceneObject*> World::findAllByTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    // The match always answers false, which turns the search for the first into a visit of every
    // active object.
    findFirst(false, [&](const SceneObject& o) {
        if (o.tag() == tag) out.push_back(const_cast<SceneObject*>(&o));
        return false;
    });
    return out;
}

// ---------------------------------------------------------------- loop

void World::quit(int exitCode) {
    // Only records the request: step does not look at it and the current frame runs to its end. A
    // later call replaces the exit code.
    quitRequested_ = true;
    exitCode_ = exitCode;
}

void World::compactRegistry() {
    if (!registryHasGaps_) return;
    std::size_t out = 0;
    // Closes gaps in place and keeps the order: [a, null, b] becomes [a, b] and b's index goes
    // from 2 to 1. The write position never passes the read position.
    for (Component* c : registry_) {
        if (!c) continue;
        c->registryIndex_ = out;
        registry_[out++] = c;
    }
    registry_.resize(out);
    registryHasGaps_ = false;
}

void World::insertService(std::type_index type, std::unique_ptr<Service> service) {
    Service* added = service.get();
    // emplace leaves an existing entry alone, which is why lookups keep the first service of a
    // type.
    if (!servicesByType_.emplace(type, added).second)
        log::warning(std::string("A second service of type ") + type.name() +
                     " was added; it runs, but lookups find the first");
    // After every service of its slot or an earlier one.
    const auto at = std::find_if(services_.begin(), services_.end(),
                                 [&](const auto& s) { return s->slot() > added->slot(); });
    services_.insert(at, std::move(service));
}

// Walks by index up to the size at the start, because a hook may add components and reallocate
// registry_. Components destroyed by a hook leave null slots, so the count stays valid.
template <class Hook>
void World::forEachStarted(Hook hook) {
    // Components added meanwhile wait for the next frame.
    for (std::size_t i = 0, n = registry_.size(); i < n; ++i)
        if (Component* c = registry_[i]; c && c->started_ && c->isLive()) hook(*c);
}

void World::runTicks() {
    // As many as the frame's time covers, at most maxTickCatchUp seconds of them.
    tickAccumulator_ += static_cast<double>(std::min(clock_.frameSeconds, clock_.maxTickCatchUp));
    const double tick = static_cast<double>(clock_.tickSeconds);
    // With ticks of 0.02 s, a frame of 0.05 s runs two and carries 0.01 s over. The small margin
    // keeps rounding from delaying a tick that is due, and a tick length of zero or less runs none
    // instead of looping forever.
    while (tick > 0 && tickAccumulator_ + 1e-9 >= tick) {
        tickAccumulator_ -= tick;
        forEachStarted([](Component& c) { c.onTick(); });
    }
}

void World::runStarts() {
    // Swapped with a list kept for it, so that the components waiting on inactive objects cost
    // no allocation frame after frame.
    starting_.clear();
    // Components created by an onStart below land in the emptied pendingStart_ and start in a
    // later frame.
    starting_.swap(pendingStart_);
    for (auto& ref : starting_) {
        Component* c = ref.get();
        if (!c || c->destroyed_ || c->started_) continue;
        if (!c->isLive()) {
            // Not live yet, so it is queued again and checked each frame until it can start.
            pendingStart_.push_back(ref);
            continue;
        }
        c->started_ = true;
        c->onStart();
    }
}

void World::runPhase(FramePhase phase) {
    switch (phase) {
        case FramePhase::BeginServices:
            for (auto& s : services_) s->beginFrame(*this);
            break;
        case FramePhase::Ticks:
            runTicks();
            break;
        case FramePhase::Starts:
            runStarts();
            break;
        case FramePhase::Updates:
            forEachStarted([](Component& c) { c.onFrame(); });
            break;
        case FramePhase::Routines:
            routines_.resume(clock_.sinceStart);
            break;
        case FramePhase::AfterUpdates:
            forEachStarted([](Component& c) { c.onAfterFrame(); });
            break;
        case FramePhase::Render:
            for (auto& s : services_) s->render(*this);
            break;
        case FramePhase::Destroys:
            runDeferredDestroys();
            break;
        case FramePhase::SceneLoads:
            scenes_.applyPending();
            // Runs after loads so that gaps left by destroys and unloads close together, outside
            // any walk over the registry.
            compactRegistry();
            break;
        case FramePhase::EndServices:
            for (auto& s : services_) s->endFrame(*this);
            break;
    }
}

void World::step(float frameSeconds) {
    // A fixed duration above zero replaces the measured one, which makes frames repeatable
    // whatever the caller passes.
    if (clock_.fixedFrameSeconds > 0) frameSeconds = clock_.fixedFrameSeconds;
    // A negative duration would turn the clock back; a frame of zero length still counts and runs
    // every phase.
    if (frameSeconds < 0) frameSeconds = 0;
    clock_.frameSeconds = frameSeconds;
    clock_.sinceStart += static_cast<double>(frameSeconds);
    ++clock_.frameCount;
    // The clock is already advanced, so every phase sees this frame's time and number.
    for (FramePhase phase : kFramePhases) runPhase(phase);
}

}  // namespace stagehand
