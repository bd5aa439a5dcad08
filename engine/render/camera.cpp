// Cameras: view and projection matrices, viewports and the conversions between world and screen
// points. Main thread only.
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/render_service.h"

namespace stagehand {
namespace {

// The camera looks along +z of its object; GL's view space looks along -z.
Mat4 flipZ() {
    return Mat4::scale({1, 1, -1});
}

float aspectOf(const PixelRect& r) {
    return r.height > 0 && r.width > 0 ? static_cast<float>(r.width) / static_cast<float>(r.height)
                                       : 1.0f;
}

}  // namespace

Mat4 Camera::viewMatrix() const {
    const SceneObject& o = object();
    return flipZ() * Mat4::compose(o.worldPosition(), o.worldRotation(), Vec3::one()).inverse();
}

Mat4 Camera::projectionMatrix(float aspect) const {
    if (projection == Projection::Perspective)
        return Mat4::perspective(fieldOfView, aspect, nearPlane, farPlane);
    float h = orthographicSize;
    float w = h * aspect;
    return Mat4::orthographic(-w, w, -h, h, nearPlane, farPlane);
}

Mat4 Camera::viewProjection(PixelSize screen) const {
    return projectionMatrix(aspectOf(pixelViewport(screen))) * viewMatrix();
}

PixelRect Camera::pixelViewport(PixelSize screen) const {
    auto px = [](float fraction, int size) {
        return static_cast<int>(
            std::lround(std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(size)));
    };
    int x0 = px(viewport.x, screen.width), y0 = px(viewport.y, screen.height);
    int x1 = px(viewport.x + viewport.width, screen.width);
    int y1 = px(viewport.y + viewport.height, screen.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return worldToScreenPoint(world, screenSize());
}

Vec3 Camera::worldToScreenPoint(Vec3 world, PixelSize screen) const {
    PixelRect vp = pixelViewport(screen);
    Mat4 vpm = viewProjection(screen);
    const float* m = vpm.m;
    float cx = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
    float cy = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
    float cw = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
    if (cw == 0) cw = std::numeric_limits<float>::min();
    float nx = cx / cw, ny = cy / cw;
    const SceneObject& o = object();
    float depth = dot(world - o.worldPosition(), o.worldRotation().rotate(Vec3::forward()));
    return {static_cast<float>(vp.x) + (nx + 1) * 0.5f * static_cast<float>(vp.width),
            static_cast<float>(vp.y) + (ny + 1) * 0.5f * static_cast<float>(vp.height), depth};
}

Vec3 Camera::screenToWorldPoint(Vec3 point) const {
    return screenToWorldPoint(point, screenSize());
}

Vec3 Camera::screenToWorldPoint(Vec3 point, PixelSize screen) const {
    PixelRect vp = pixelViewport(screen);
    float aspect = aspectOf(vp);
    float w = vp.width > 0 ? static_cast<float>(vp.width) : 1.0f;
    float h = vp.height > 0 ? static_cast<float>(vp.height) : 1.0f;
    float nx = (point.x - static_cast<float>(vp.x)) / w * 2 - 1;
    float ny = (point.y - static_cast<float>(vp.y)) / h * 2 - 1;
    Vec3 local;
    if (projection == Projection::Perspective) {
        float t = std::tan(fieldOfView * kDegToRad * 0.5f);
        local = {nx * t * aspect * point.z, ny * t * point.z, point.z};
    } else {
        local = {nx * orthographicSize * aspect, ny * orthographicSize, point.z};
    }
    const SceneObject& o = object();
    return o.worldRotation().rotate(local) + o.worldPosition();
}

Rect Camera::screenRect(const Bounds& local, const Mat4& localToWorld, PixelSize screen) const {
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (int corner = 0; corner < 8; ++corner) {
        Vec3 p{corner & 1 ? local.max.x : local.min.x, corner & 2 ? local.max.y : local.min.y,
               corner & 4 ? local.max.z : local.min.z};
        Vec3 s = worldToScreenPoint(localToWorld.transformPoint(p), screen);
        minX = std::min(minX, s.x);
        minY = std::min(minY, s.y);
        maxX = std::max(maxX, s.x);
        maxY = std::max(maxY, s.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Camera* Camera::main(const World& world) {
    Camera* flagged = nullptr;
    Camera* any = nullptr;
    for (Camera* c : world.findComponents<Camera>()) {
        if (!c->isLive()) continue;
        if (!any || c->order < any->order) any = c;
        if (c->isMain && (!flagged || c->order < flagged->order)) flagged = c;
    }
    return flagged ? flagged : any;
}

PixelSize Camera::screenSize() const {
    if (auto* service = world().service<RenderService>()) return service->screenSize();
    static bool warned = false;
    if (!warned) {
        log::warning("Camera: no render service, so no screen size; using 1 x 1 pixels");
        warned = true;
    }
    return {1, 1};
}

}  // namespace stagehand
