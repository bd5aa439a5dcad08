// Fitting the camera to the canvas's scale; see canvas_scaled_camera.h.
#include "app/visuals/canvas_scaled_camera.h"

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace stagehand {

void CanvasScaledCamera::fit() {
    Camera* camera = object().find<Camera>();
    const Canvas* c = canvas.get();
    // Before the canvas's first layout its size is unknown: keep the camera as it is.
    if (!camera || !c || !(c->canvasSize().y > 0) || !(canvasUnitsPerWorldUnit > 0)) return;
    camera->orthographicSize = c->canvasSize().y / (2 * canvasUnitsPerWorldUnit);
}

}  // namespace stagehand
