// A facility the frame loop drives (input, rendering, audio, ...). The world owns its services and
// calls them on the main thread in the service phases of every frame (frame_phases.h), in the
// order of their slots; services of one slot run in the order they were added.
#pragma once

#include "engine/core/frame_phases.h"

namespace stagehand {

class World;

class Service {
  public:
    virtual ~Service() = default;
    // Where this service runs among the others.
    virtual ServiceSlot slot() const { return ServiceSlot::Feature; }
    // Before anything else in the frame: poll input, advance devices.
    virtual void beginFrame(World&) {}
    // The render phase: draw every camera, then call the components' camera-drawn callbacks.
    virtual void render(World&) {}
    // After deferred destroys and scene loads.
    virtual void endFrame(World&) {}
};

}  // namespace stagehand
