// The gesture facility's registry and frame feed. Main thread only.
#include "engine/input/gestures/gesture_facility.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {

// Keeps a list of shared recognisers and passes each frame of touches along it in registration
// order. Removal only empties an entry's pointer, and an entry whose owner has gone counts as
// dead, so count, contains and feed all ask alive. Feed erases the dead entries once its walk is
// over.
GestureFacility* GestureFacility::find(const World& world) {
    return world.findComponent<GestureFacility>();
}

GestureFacility& GestureFacility::obtain(World& world) {
    if (GestureFacility* f = find(world)) return *f;
    SceneObject& o = world.createObject("Gesture Facility");
    auto& facility = o.add<GestureFacility>();
    world.scenes().keepAcrossLoads(o);
    return facility;
}

void GestureFacility::add(std::shared_ptr<GestureRecognizer> recognizer, Component* owner) {
    if (!recognizer || contains(*recognizer)) return;
    Entry e;
    e.recognizer = std::move(recognizer);
    e.owner = owner;
    // Remembers that an owner was given, because an empty owner reference alone cannot tell "never
    // had one" from "it has gone".
    e.owned = owner != nullptr;
    entries_.push_back(std::move(e));
}

void GestureFacility::remove(const GestureRecognizer& recognizer) {
    // The entry itself stays, so a handler can call this during feed without shifting the indices
    // feed is walking.
    for (Entry& e : entries_)
        if (e.recognizer.get() == &recognizer) e.recognizer.reset();
}

void GestureFacility::removeAll() {
    for (Entry& e : entries_) e.recognizer.reset();
}

std::size_t GestureFacility::count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [this](const Entry& e) { return alive(e); }));
}

bool GestureFacility::contains(const GestureRecognizer& recognizer) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.recognizer.get() == &recognizer && alive(e);
    });
}

void GestureFacility::feed(const GestureFrame& frame) {
    // Handlers may register or remove recognisers (a tap that changes the screen removes them
    // all): walk the entries present now and skip any removed meanwhile.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (!alive(entries_[i])) continue;
        // This copy keeps the recogniser alive through update even if one of its handlers removes
        // it from the list.
        std::shared_ptr<GestureRecognizer> keep = entries_[i].recognizer;
        keep->update(frame);
    }
    std::erase_if(entries_, [this](const Entry& e) { return !alive(e); });
}

}  // namespace stagehand
