// A facility the frame loop drives (input, rendering, audio, ...). The world owns its services and
// calls them on the main thread at fixed points of every frame.
#pragma once

namespace stagehand {

class World;

class Service {
  public:
    virtual ~Service() = default;
    // Before anything else in the frame: poll input, advance devices.
    virtual void beginFrame(World&) {}
    // The render phase: draw every camera, then call the components' camera-drawn callbacks.
    virtual void render(World&) {}
    // After deferred destroys and scene loads.
    virtual void endFrame(World&) {}
};

}  // namespace stagehand
