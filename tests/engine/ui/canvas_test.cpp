// Tests of canvases: the scale to the reference resolution (by the shorter side or a blend),
// overlay placement in screen pixels, screen turns, the safe area in canvas units, and canvases
// drawn through a camera.
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/ui_geometry.h"
#include "ui_test_world.h"

namespace stagehand {
namespace {

using testing::element;
using testing::UiTestWorld;

TEST(CanvasScale, FollowsWidthHeightOrABlendOfBoth) {
    struct Case {
        Vec2 screen;
        float balance, expected;
    };
    for (const Case& c :
         {Case{{540, 960}, 0, 0.5f}, Case{{540, 960}, 1, 0.5f}, Case{{1080, 1080}, 0, 1},
          Case{{1080, 1080}, 1, 0.5625f}, Case{{1080, 1080}, 0.5f, 0.75f}, Case{{0, 960}, 0.5f, 1}})
        EXPECT_NEAR(canvasScaleFactor(c.screen, {1080, 1920}, c.balance), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " balance " << c.balance;
}

// The reference's shorter side spans the screen's: upright or on its side, a phone keeps one
// scale, and a tall or wide screen gains length instead of shrinking the page.
TEST(CanvasScale, ByTheShorterSideWhicheverWayTheScreenIsTurned) {
    struct Case {
        Vec2 screen, reference;
        float expected;
    };
    for (const Case& c :
         {Case{{1080, 1920}, {1080, 1920}, 1}, Case{{1080, 2400}, {1080, 1920}, 1},
          Case{{2400, 1080}, {1080, 1920}, 1}, Case{{1536, 2048}, {1080, 1920}, 1536.0f / 1080},
          Case{{800, 480}, {1080, 1920}, 480.0f / 1080}, Case{{960, 540}, {1920, 1080}, 0.5f},
          Case{{540, 960}, {1920, 1080}, 0.5f}, Case{{0, 960}, {1080, 1920}, 1}})
        EXPECT_NEAR(shorterSideScaleFactor(c.screen, c.reference), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y;
}

TEST(Canvas, OverlayElementsSitInScreenPixels) {
    UiTestWorld w;
    SceneObject* box = nullptr;
    w.build([&](SceneObject& canvas) {
        box = &element(canvas, "Box", {0, 1}, {20, -20}, {200, 100}, {0, 1});
    });
    const Canvas* canvas = w.world.findComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvas->canvasSize(), (Vec2{1080, 1920}));
    const Rect r = screenBounds(*box->find<UiRect>(), {{540, 960}, nullptr});
    EXPECT_NEAR(r.x, 10, 1e-3f);
    EXPECT_NEAR(r.y, 900, 1e-3f);
    EXPECT_NEAR(r.width, 100, 1e-3f);
    EXPECT_NEAR(r.height, 50, 1e-3f);
    const Rect fromTop = fromTopLeft(r, 960);
    EXPECT_NEAR(fromTop.y, 10, 1e-3f);
}

TEST(Canvas, TurningTheScreenLaysTheCanvasOutAgain) {
    UiTestWorld w;
    w.platform->setResizeRequest([](int, int) {});
    SceneObject* strip = nullptr;
    w.build([&](SceneObject& canvas) {
        strip = &canvas.createChild("Strip");
        UiRect& r = strip->add<UiRect>();
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 1};
        r.size = {0, 100};
    });
    w.platform->setOrientation(ScreenOrientation::Landscape);
    w.step();
    const Rect r = screenBounds(*strip->find<UiRect>(), {{960, 540}, nullptr});
    EXPECT_NEAR(r.width, 960, 1e-2f);
    EXPECT_NEAR(r.y + r.height, 540, 1e-2f);
}

TEST(Canvas, SafeAreaInCanvasUnits) {
    UiTestWorld w;
    w.build([](SceneObject&) {});
    const Canvas* canvas = w.world.findComponent<Canvas>();
    EXPECT_EQ(canvas->safeAreaInCanvas({0, 40, 540, 880}), (Rect{0, 80, 1080, 1760}));
}

TEST(Canvas, ThroughACameraElementsProjectOntoTheScreen) {
    UiTestWorld w;
    SceneObject* box = nullptr;
    w.world.scenes().add("Cam", [&](Scene& s) {
        SceneObject& camObject = s.createRoot("Camera");
        camObject.setLocalPosition({0, 0, -10});
        Camera& cam = camObject.add<Camera>();
        cam.projection = Projection::Perspective;
        SceneObject& c = s.createRoot("Canvas");
        Canvas& canvas = c.add<Canvas>();
        canvas.mode = Canvas::Mode::ThroughCamera;
        canvas.camera = &cam;
        canvas.planeDistance = 10;
        // A box in the right half, lower quarter.
        box = &element(c, "Box", {0.75f, 0.25f}, {0, 0}, {200, 200});
    });
    w.world.scenes().loadNow("Cam");
    w.step(2);
    const Canvas* canvas = w.world.findComponent<Canvas>();
    ASSERT_NE(canvas->drawingCamera(), nullptr);
    const ScreenSpace space{{540, 960}, canvas->drawingCamera()};
    const Rect r = screenBounds(*box->find<UiRect>(), space);
    EXPECT_NEAR(r.x + r.width / 2, 405, 0.5f);
    EXPECT_NEAR(r.y + r.height / 2, 240, 0.5f);
    EXPECT_NEAR(r.width, 100, 0.5f);
    EXPECT_TRUE(containsScreenPoint(*box->find<UiRect>(), {405, 240}, space));
    EXPECT_FALSE(containsScreenPoint(*box->find<UiRect>(), {300, 240}, space));
    const auto local = screenToLocal(*box, {405 + 25, 240}, space);
    ASSERT_TRUE(local.has_value());
    EXPECT_NEAR(local->x, 50, 0.5f);
    EXPECT_NEAR(local->y, 0, 0.5f);
}

TEST(Canvas, ACanvasWithoutItsCameraFallsBackToTheScreenWithALogLine) {
    UiTestWorld w;
    LogCapture logs;
    w.build([](SceneObject& canvas) { canvas.find<Canvas>()->mode = Canvas::Mode::ThroughCamera; });
    EXPECT_EQ(logs.count("no live camera"), 1u);
    EXPECT_EQ(w.world.findComponent<Canvas>()->drawingCamera(), nullptr);
    EXPECT_EQ(w.world.findObject("Canvas")->worldPosition(), (Vec3{270, 480, 0}));
}

}  // namespace
}  // namespace stagehand
