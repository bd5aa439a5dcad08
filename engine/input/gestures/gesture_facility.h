// The gesture facility: a component that holds the registered recognisers and feeds them one
// frame of touches when the UI's pointer router, the one owner of the touches, hands it over (at
// the start of the frame, before the UI's presses and drags are settled). Main thread only. It
// shares ownership of the recognisers with the components that made them; a recogniser whose
// owning component has gone is dropped.
//
// One facility serves the app; its object may be kept across scene loads
// (SceneLoader::keepAcrossLoads), while the recognisers of a screen are removed when the screen is
// left (removeAll).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/gestures/gesture_frame.h"
#include "engine/input/gestures/gesture_recognizer.h"

namespace stagehand {

class GestureFacility : public Component {
    STAGEHAND_COMPONENT(GestureFacility)

  public:
    GestureFacility() = default;
    // A copy starts with no recognisers.
    GestureFacility(const GestureFacility& other) : Component(other) {}

    // The facility of the world, or null.
    static GestureFacility* find(const World& world);
    // The facility of the world; made on an object of its own, kept across loads, when missing.
    static GestureFacility& obtain(World& world);

    // Registers a recogniser; with an owner it goes when the owner goes. Registering one twice
    // keeps one entry.
    void add(std::shared_ptr<GestureRecognizer> recognizer, Component* owner = nullptr);
    void remove(const GestureRecognizer& recognizer);
    void removeAll();
    std::size_t count() const;
    bool contains(const GestureRecognizer& recognizer) const;

    // Feeds one frame to every recogniser, in the order they were registered.
    void feed(const GestureFrame& frame);

  private:
    struct Entry {
        std::shared_ptr<GestureRecognizer> recognizer;
        Ref<Component> owner;
        bool owned = false;
    };
    bool alive(const Entry& e) const { return e.recognizer && (!e.owned || e.owner); }

    std::vector<Entry> entries_;
};

}  // namespace stagehand
