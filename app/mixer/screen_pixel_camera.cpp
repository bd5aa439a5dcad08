// Fitting the camera to the screen's pixels.
#include "app/mixer/screen_pixel_camera.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace stagehand {

void ScreenPixelCamera::fit() {
    Camera* camera = object().find<Camera>();
    if (!camera) return;
    const Vec2 screen = UiSystem::screenSize(world());
    camera->projection = Projection::Orthographic;
    camera->orthographicSize = screen.y * 0.5f;
    object().setWorldPosition({screen.x * 0.5f, screen.y * 0.5f, -10});
}

}  // namespace stagehand
