// A camera: a component that draws the scene from its object's place, looking along the object's
// forward axis (0, 0, 1) with up (0, 1, 0), through an orthographic or perspective projection,
// into a part of the screen, after clearing it. Cameras draw in increasing order. Main thread.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/render_backend.h"

namespace stagehand {

enum class Projection { Orthographic, Perspective };

enum class ClearMode {
    Color,      // colour and depth
    DepthOnly,  // keeps what earlier cameras drew
    Nothing,
};

class Camera : public Component {
    STAGEHAND_COMPONENT(Camera)

  public:
    Projection projection = Projection::Orthographic;
    float orthographicSize = 5;  // half the height of the view, in world units
    float fieldOfView = 60;      // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000;
    ClearMode clearMode = ClearMode::Color;
    Color clearColor{0.19f, 0.3f, 0.47f, 1};
    int order = 0;              // lower orders draw first
    Rect viewport{0, 0, 1, 1};  // fractions of the screen, from the lower-left corner
    bool isMain = false;        // the camera the app means by "the main camera"

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix(float aspect) const;
    Mat4 viewProjection(PixelSize screen) const;
    PixelRect pixelViewport(PixelSize screen) const;

    // Screen points are pixels from the lower-left corner; z is the distance in front of the
    // camera in world units. The screen size is the render service's, or the given one.
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 worldToScreenPoint(Vec3 world, PixelSize screen) const;
    Vec3 screenToWorldPoint(Vec3 point) const;
    Vec3 screenToWorldPoint(Vec3 point, PixelSize screen) const;
    // The screen rectangle (pixels, lower-left origin) covered by a box under a matrix.
    Rect screenRect(const Bounds& local, const Mat4& localToWorld, PixelSize screen) const;

    // The live camera flagged isMain with the lowest order, else the live camera with the lowest
    // order; none when there is no live camera.
    static Camera* main(const World& world);

  private:
    PixelSize screenSize() const;
};

}  // namespace stagehand
