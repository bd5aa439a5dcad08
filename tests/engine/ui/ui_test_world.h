// A test helper: a world with a 540 x 960 screen (canvas scale 0.5 against 1080 x 1920), the
// input service and the UI system, one scene built by the test, and fingers driven frame by
// frame. Positions are screen pixels from the bottom-left corner.
#pragma once

#include <functional>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace stagehand::testing {

class UiTestWorld {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    UiTestWorld() {
        platform = &world.addService(std::make_unique<Platform>(DeviceType::Desktop, 540, 960));
        input = &world.addService(std::make_unique<Input>());
        ui = &world.addService(std::make_unique<UiSystem>());
        world.clock().fixedFrameSeconds = kFrame;
    }

    // Loads a scene with one overlay canvas; build adds elements under the canvas object.
    void build(const std::function<void(SceneObject& canvas)>& builder) {
        world.scenes().add("Test", [builder](Scene& s) {
            SceneObject& c = s.createRoot("Canvas");
            c.add<Canvas>();
            builder(c);
        });
        world.scenes().loadNow("Test");
        step(2);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(0);
    }
    void down(Vec2 p, int id = 1) { input->push(InputEvent::touchDown(id, p)); }
    void moveTo(Vec2 p, int id = 1) { input->push(InputEvent::touchMove(id, p)); }
    void up(Vec2 p, int id = 1) { input->push(InputEvent::touchUp(id, p)); }
    void tap(Vec2 p) {
        down(p);
        step();
        up(p);
        step(2);
    }
    // Drags over `frames` frames, then holds still for `holdFrames` (half a second by default,
    // so that nothing glides on) before lifting.
    void drag(Vec2 from, Vec2 to, int frames, int holdFrames = 30) {
        down(from);
        step();
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            moveTo(from + (to - from) * t);
            step();
        }
        step(holdFrames);
        up(to);
        step();
    }

    World world;
    Platform* platform = nullptr;
    Input* input = nullptr;
    UiSystem* ui = nullptr;
};

// A child element with a rectangle anchored at one point of its parent.
inline SceneObject& element(SceneObject& parent, const char* name, Vec2 anchor, Vec2 position,
                            Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    SceneObject& o = parent.createChild(name);
    o.add<UiRect>().place(anchor, pivot, position, size);
    return o;
}

}  // namespace stagehand::testing
