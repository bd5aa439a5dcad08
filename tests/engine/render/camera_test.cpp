// Tests of camera matrices and of the conversions between world and screen points.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace stagehand {
namespace {

// Checks the conversions between world and screen points on a shared fixture: an orthographic
// camera at z = -10 with half height 5, on a screen of 100 by 200 pixels. The conversion tests
// change the camera or its object, convert a point and compare the result, whose z is the distance
// in front of the camera. Floating-point matrix work leaves small errors, so points are compared
// one component at a time within a tolerance. The last test instead checks which camera a world
// picks as its main one.
void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public ::testing::Test {
  protected:
    CameraTest() {
        cameraObject.setLocalPosition({0, 0, -10});
        camera.orthographicSize = 5;
    }
    // Must stay declared first: the two references below are initialised from it in declaration
    // order.
    World world;
    SceneObject& cameraObject = world.createObject("Camera");
    Camera& camera = cameraObject.add<Camera>();
    const PixelSize screen{100, 200};
};

TEST_F(CameraTest, OrthographicViewSpansTheScreen) {
    // Half height 5 over 200 pixels: 20 pixels a unit; x to the right, y up.
    expectNear(camera.worldToScreenPoint({0, 0, 0}, screen), {50, 100, 10});
    expectNear(camera.worldToScreenPoint({0, 5, 0}, screen), {50, 200, 10});
    // x is 50 + 2.5 * 20 = 100, y is 100 - 5 * 20 = 0, and the depth is 3 - (-10) = 13.
    expectNear(camera.worldToScreenPoint({2.5f, -5, 3}, screen), {100, 0, 13});
}

TEST_F(CameraTest, ScreenPointsGoBackToTheWorldPointsTheyCameFrom) {
    for (Projection p : {Projection::Orthographic, Projection::Perspective}) {
        camera.projection = p;
        for (Vec3 w : {Vec3{0, 0, 0}, Vec3{1, -2, 5}, Vec3{-3, 4, 20}}) {
            Vec3 s = camera.worldToScreenPoint(w, screen);
            expectNear(camera.screenToWorldPoint(s, screen), w);
        }
    }
}

TEST_F(CameraTest, PerspectiveShrinksWithDistance) {
    camera.projection = Projection::Perspective;
    float near = camera.worldToScreenPoint({1, 0, 0}, screen).x - 50;
    float far = camera.worldToScreenPoint({1, 0, 10}, screen).x - 50;
    // The points lie 10 and 20 units from the camera, so the offsets from the centre column have
    // the ratio 2 whatever the field of view is.
    EXPECT_NEAR(near / far, 2.0f, 1e-3f);
}

TEST_F(CameraTest, ATurnedCameraLooksAlongItsForwardAxis) {
    cameraObject.setLocalPosition({0, 0, 0});
    cameraObject.setLocalRotation(Quat::fromAxisAngle({0, 1, 0}, 90));  // forward becomes +x
    Vec3 s = camera.worldToScreenPoint({7, 0, 0}, screen);
    expectNear(s, {50, 100, 7});
}

TEST_F(CameraTest, ViewportsAreFractionsOfTheScreen) {
    camera.viewport = {0.25f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(camera.pixelViewport(screen), (PixelRect{25, 100, 50, 100}));
    // The viewport covers x 25 to 75 and y 100 to 200, so the point on the view axis lands in its
    // centre, not the screen's.
    expectNear(camera.worldToScreenPoint({0, 0, 0}, screen), {50, 150, 10});
}

TEST_F(CameraTest, ScreenRectOfABox) {
    Bounds unit{{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
    Rect r = camera.screenRect(unit, Mat4::translation({1, 1, 0}), screen);
    // The moved box spans 0.5 to 1.5 on both axes: 50 + 0.5 * 20 = 60 and 100 + 0.5 * 20 = 110,
    // with a size of 1 * 20.
    EXPECT_NEAR(r.x, 60, 1e-3);
    EXPECT_NEAR(r.y, 110, 1e-3);
    EXPECT_NEAR(r.width, 20, 1e-3);
    EXPECT_NEAR(r.height, 20, 1e-3);
}

TEST_F(CameraTest, TheMainCameraIsTheFlaggedOneElseTheFirstInOrder) {
    auto& other = world.createObject("Other").add<Camera>();
    other.order = -1;
    EXPECT_EQ(Camera::main(world), &other);
    camera.isMain = true;
    EXPECT_EQ(Camera::main(world), &camera);
    // The flag stays set, but a camera on an inactive object is passed over.
    cameraObject.setActive(false);
    EXPECT_EQ(Camera::main(world), &other);
    other.setEnabled(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

}  // namespace
}  // namespace stagehand
