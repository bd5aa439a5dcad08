// Tests of the render service with the recording backend: camera order and clears, renderers,
// camera-drawn callbacks, overlays and screenshots. Main thread.
#include "engine/render/render_service.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "backends/null/render/recording_backend.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "temp_folder.h"

namespace stagehand {
namespace {

// Records the cameras it hears about and draws one line in each.
class CameraListener : public Component {
    STAGEHAND_COMPONENT(CameraListener)

  public:
    std::vector<std::string> heard;
    void onCameraDrawn(Camera& camera) override {
        heard.push_back(camera.object().name());
        draw::begin(PrimitiveKind::Lines);
        draw::vertex(0, 0, 0);
        draw::vertex(1, 0, 0);
        draw::end();
    }
};

class RenderServiceTest : public ::testing::Test {
  protected:
    RenderServiceTest() {
        auto recording = std::make_unique<RecordingBackend>();
        backend = recording.get();
        service = &world.addService(std::make_unique<RenderService>(
            std::make_unique<FixedSizeSurface>(PixelSize{200, 100}), std::move(recording)));
    }

    Camera& addCamera(const std::string& name, int order, Color clear) {
        SceneObject& o = world.createObject(name);
        o.setLocalPosition({0, 0, -10});
        auto& c = o.add<Camera>();
        c.order = order;
        c.clearColor = clear;
        return c;
    }

    World world;
    RecordingBackend* backend = nullptr;
    RenderService* service = nullptr;
    LogCapture logs;
};

TEST_F(RenderServiceTest, CamerasDrawInOrderEachAfterItsClear) {
    addCamera("Late", 5, {0, 0, 1, 1});
    addCamera("Early", -1, {1, 0, 0, 1});
    Camera& off = addCamera("Off", 0, {0, 1, 0, 1});
    off.setEnabled(false);
    auto& listener = world.createObject("Listener").add<CameraListener>();
    world.step(1.0f / 60);

    EXPECT_EQ(listener.heard, (std::vector<std::string>{"Early", "Late"}));
    const auto& clears = backend->clears();
    ASSERT_EQ(clears.size(), 3u);  // the background, then one per live camera
    EXPECT_EQ(clears[0].color, Color::black());
    EXPECT_EQ(clears[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(clears[2].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(backend->framesBegun(), 1);
    EXPECT_EQ(backend->framesEnded(), 1);
    EXPECT_EQ(dynamic_cast<FixedSizeSurface&>(service->surface()).presentedFrames(), 1);
    EXPECT_EQ(service->stats().cameras, 2);
}

TEST_F(RenderServiceTest, CamerasOfOneOrderDrawAsFoundEveryFrame) {
    for (const char* name : {"A", "B", "C", "D", "E"}) addCamera(name, 0, Color::black());
    addCamera("First", -1, Color::black());
    auto& listener = world.createObject("Listener").add<CameraListener>();
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
    const std::vector<std::string> once{"First", "A", "B", "C", "D", "E"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(listener.heard, expected);
}

TEST_F(RenderServiceTest, CameraDrawnCallbacksDrawThroughThatCamera) {
    Camera& camera = addCamera("Main", 0, Color::black());
    camera.viewport = {0.5f, 0, 0.5f, 1};
    world.createObject("Listener").add<CameraListener>();
    auto& quiet = world.createObject("Quiet").add<CameraListener>();
    quiet.object().setActive(false);
    world.step(1.0f / 60);

    EXPECT_TRUE(quiet.heard.empty());
    auto prims = backend->primitives();
    ASSERT_EQ(prims.size(), 1u);
    Mat4 expected = camera.viewProjection({200, 100});
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(prims[0].state.viewProjection.m[i], expected.m[i]);
    EXPECT_EQ(backend->viewports()[1], (PixelRect{100, 0, 100, 100}));
}

TEST_F(RenderServiceTest, RenderersDrawOncePerMaterialOpaqueFirstThenBlendedFarToNear) {
    addCamera("Main", 0, Color::black());
    SceneObject& near = world.createObject("Near sprite");
    near.setLocalPosition({0, 0, -5});
    near.add<SpriteRenderer>().sprite = Sprite::whole(Texture::white(), 1);
    SceneObject& glow = world.createObject("Glowing cube");
    glow.setLocalPosition({3, 0, 0});
    glow.add<MeshRenderer>(BuiltInShape::Cube)
        .setSharedMaterials({Material::defaultOpaque(), Material::defaultAdditive()});
    world.createObject("Plain quad").add<MeshRenderer>(BuiltInShape::Quad);
    world.createObject("Hidden").add<MeshRenderer>(BuiltInShape::Quad).visible = false;
    world.step(1.0f / 60);

    auto prims = backend->primitives();
    ASSERT_EQ(prims.size(), 4u);
    EXPECT_EQ(prims[0].vertices.size(), 6u);  // the opaque quad
    EXPECT_EQ(prims[1].vertices.size(), 36u);
    EXPECT_EQ(prims[1].vertices[0].position.x, 2.5f);
    EXPECT_EQ(prims[1].state.blend, BlendMode::Opaque);
    EXPECT_EQ(prims[2].state.blend, BlendMode::Additive);
    EXPECT_EQ(prims[3].kind, PrimitiveKind::Quads);  // the nearer sprite last
    EXPECT_EQ(prims[3].state.texture, Texture::white());
    EXPECT_EQ(service->stats().renderers, 3);
}

TEST_F(RenderServiceTest, OverlaysDrawAfterTheCamerasByKeyInScreenPixels) {
    addCamera("Main", 0, Color::black());
    std::vector<int> order;
    auto drawAt = [&](int tag) {
        return [&order, tag](OverlayFrame& frame) {
            order.push_back(tag);
            EXPECT_EQ(frame.screen, (PixelSize{200, 100}));
            frame.context.begin(PrimitiveKind::Lines);
            frame.context.vertex(200, 100);
            frame.context.vertex(0, 0);
            frame.context.end();
        };
    };
    OverlayRegistration second = service->addOverlay(10, drawAt(2));
    OverlayRegistration first = service->addOverlay(-3, drawAt(1));
    OverlayRegistration third = service->addOverlay(10, drawAt(3));
    world.step(1.0f / 60);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    auto prims = backend->primitives();
    ASSERT_EQ(prims.size(), 3u);
    Vec3 corner = prims[0].state.viewProjection.transformPoint(prims[0].vertices[0].position);
    EXPECT_NEAR(corner.x, 1, 1e-6);
    EXPECT_NEAR(corner.y, 1, 1e-6);

    second.reset();
    EXPECT_FALSE(second.active());
    EXPECT_TRUE(third.active());
    order.clear();
    world.step(1.0f / 60);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST(OverlayRegistration, MayOutliveItsService) {
    OverlayRegistration kept;
    {
        RenderService service(std::make_unique<FixedSizeSurface>(PixelSize{4, 4}),
                              std::make_unique<RecordingBackend>());
        kept = service.addOverlay(0, [](OverlayFrame&) {});
        EXPECT_TRUE(kept.active());
    }
    EXPECT_FALSE(kept.active());
    kept.reset();
}

TEST_F(RenderServiceTest, ScreenshotsAreWrittenAtTheEndOfTheNextFrame) {
    addCamera("Main", 0, {0, 1, 0, 1});
    const testing::TempFolder dir("shot");
    const auto file = dir / "shot.png";
    service->requestScreenshot(file);
    int captured = 0;
    service->requestCapture([&](const Image& image) {
        ++captured;
        EXPECT_EQ(image.width(), 200);
    });
    world.step(1.0f / 60);
    world.step(1.0f / 60);
    EXPECT_EQ(captured, 1);
    std::string error;
    auto image = Image::loadPng(file, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->height(), 100);
    EXPECT_EQ(image->pixel(5, 5), (Color{0, 1, 0, 1}));
    EXPECT_TRUE(logs.contains("Screenshot written"));
}

TEST_F(RenderServiceTest, AnUnwritableScreenshotIsLogged) {
    service->requestScreenshot("/nonexistent-folder/shot.png");
    world.step(1.0f / 60);
    EXPECT_TRUE(logs.contains("Screenshot not written"));
}

TEST_F(RenderServiceTest, WithoutCamerasTheBackgroundIsCleared) {
    service->backgroundColor = {0.2f, 0.2f, 0.2f, 1};
    world.step(1.0f / 60);
    ASSERT_EQ(backend->clears().size(), 1u);
    EXPECT_EQ(backend->clears()[0].color, (Color{0.2f, 0.2f, 0.2f, 1}));
}

}  // namespace
}  // namespace stagehand
