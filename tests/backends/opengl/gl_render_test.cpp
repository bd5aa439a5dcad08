// Renders a known scene offscreen through SDL, EGL and the OpenGL backend, and checks pixels of
// the captured frame: cameras and clears, unlit and emissive materials, additive glow,
// immediate-mode drawing after the camera, an overlay in top-left screen pixels, a texture's
// orientation, text, the screenshot file and a change of orientation. Main thread.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "backends/sdl2/video/sdl_window.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/flat_shapes.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_service.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text/text_drawing.h"
#include "temp_folder.h"

namespace stagehand {
namespace {

// Draws a small scene in a headless window and compares pixels of the captured frame with colours
// worked out by hand. SetUp() opens the display and hands its window and backend to a
// RenderService in the world; buildScene() then fills the world, and renderFrame() steps it once
// to get an image. With 64 by 48 pixels and one world unit a pixel, world (0, 0) lands on pixel
// (32, 24). Image rows count from the bottom, so a row near 47 is at the top. Changing the size or
// the camera moves the expected positions.
constexpr int kWidth = 64, kHeight = 48;

// A green band drawn in immediate mode after the camera has drawn.
class GreenBand : public Component {
    STAGEHAND_COMPONENT(GreenBand)

  public:
    // The strip's corners alternate bottom and top, so four vertices fill x -8 to 8 and y -20 to
    // -12. On screen that is columns 24 to 39 and rows 4 to 11, around the checked pixel (32, 8).
    void onCameraDrawn(Camera&) override {
        draw::begin(PrimitiveKind::TriangleStrip);
        draw::color({0, 1, 0, 1});
        draw::vertex(-8, -20, 0);
        draw::vertex(-8, -12, 0);
        draw::vertex(8, -20, 0);
        draw::vertex(8, -12, 0);
        draw::end();
    }
};

class GlRenderTest : public ::testing::Test {
  protected:
    // A failed ASSERT inside open() leaves open() alone; the wrapper turns it into a return from
    // SetUp() as well.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(std::nullopt)); }

    void open(std::optional<GlFlavor> flavor, int samples = 4) {
        WindowOptions options;
        options.glFlavor = flavor;
        options.samples = samples;
        options.width = kWidth;
        options.height = kHeight;
        options.headless = true;
        std::string error;
        std::optional<GlDisplay> display = openGlDisplay(options, &error);
        ASSERT_TRUE(display) << error;
        window = display->window.get();
        service = &world.addService(std::make_unique<RenderService>(std::move(display->window),
                                                                    std::move(display->backend)));
    }

    // The request has to come before the step that draws the frame. The callback writes to a local
    // by reference, so it must have run by the time step() returns; had it not run, the returned
    // image would be empty.
    Image renderFrame() {
        Image frame;
        service->requestCapture([&](const Image& image) { frame = image; });
        world.step(1.0f / 60);
        return frame;
    }

    static void expectPixel(const Image& image, int x, int y, int r, int g, int b) {
        // Red sits in the top byte, then green, then blue; the lowest byte is not compared. Opaque
        // magenta reads as 0xFF00FFFF and splits into 255, 0, 255.
        std::uint32_t p = image.pixelBytes(x, y);
        int pr = static_cast<int>(p >> 24), pg = static_cast<int>((p >> 16) & 255),
            pb = static_cast<int>((p >> 8) & 255);
        // A tolerance of 2 absorbs rounding: 0.7 * 255 is 178.5, which may be stored as 178 or
        // 179.
        EXPECT_NEAR(pr, r, 2) << "red at " << x << ", " << y;
        EXPECT_NEAR(pg, g, 2) << "green at " << x << ", " << y;
        EXPECT_NEAR(pb, b, 2) << "blue at " << x << ", " << y;
    }

    void buildScene() {
        SceneObject& cameraObject = world.createObject("Camera");
        cameraObject.setLocalPosition({0, 0, -10});
        Camera& camera = cameraObject.add<Camera>();
        // The size is half the visible height: 24 units above and below the centre make 48 units
        // over 48 rows.
        camera.orthographicSize = kHeight / 2.0f;  // one world unit a pixel
        camera.clearColor = {0, 0, 1, 1};

        auto red = std::make_shared<Material>("Red");
        red->setColor(Material::colorId(), {1, 0, 0, 1});
        SceneObject& quad = world.createObject("Red quad");
        // Centre -20 and width 16 cover columns 4 to 19, rows 16 to 31; the test looks at the
        // middle, (12, 24).
        quad.setLocalPosition({-20, 0, 0});
        quad.setLocalScale({16, 16, 1});
        quad.add<MeshRenderer>(BuiltInShape::Quad).setSharedMaterial(red);

        auto glowing = std::make_shared<Material>("Glowing", Shading::Emissive);
        glowing->setColor(Material::colorId(), {0.2f, 0.2f, 0.2f, 1});
        // Emission is added to the base colour: green becomes 0.2 + 0.5 = 0.7, about 178, while
        // red and blue stay at 0.2, which is 51.
        glowing->setColor(Material::emissionColorId(), {0, 0.5f, 0, 1});
        SceneObject& lit = world.createObject("Emissive quad");
        lit.setLocalPosition({0, 10, 0});
        lit.setLocalScale({8, 8, 1});
        lit.add<MeshRenderer>(BuiltInShape::Quad).setSharedMaterial(glowing);

        // Two sprites overlap at the same x and y, and each adds 0.5 red. Together they give 1.0
        // red over the blue clear colour, hence magenta; one alone, or ordinary blending, would
        // not reach it.
        for (int i = 0; i < 2; ++i) {
            SceneObject& glow = world.createObject("Glow");
            glow.setLocalPosition({20, 0, static_cast<float>(i)});
            auto& sprite = glow.add<SpriteRenderer>();
            sprite.sprite = Sprite::whole(Texture::white(), 0.125f);  // 8 units wide
            sprite.color = {0.5f, 0, 0, 1};
            sprite.setSharedMaterial(Material::defaultAdditive());
        }
        world.createObject("Band").add<GreenBand>();

        Image checker(2, 2);
        // Row 0 is the bottom row of the image, so this red texel is expected at the lower left of
        // the screen.
        checker.setPixel(0, 0, {1, 0, 0, 1});
        checker.setPixel(1, 0, {0, 1, 0, 1});
        checker.setPixel(0, 1, {0, 0, 1, 1});
        checker.setPixel(1, 1, {1, 1, 1, 1});
        auto texture = std::make_shared<Texture>(std::move(checker), TextureFilter::Nearest);
        overlay = service->addOverlay(0, [texture](OverlayFrame& frame) {
            // Drawn before the projection is changed, so the rectangle lies at the lower left. A 2
            // by 2 texture over 8 by 8 pixels gives each texel 4 by 4 pixels.
            drawTexturedRect(frame.context, texture, {0, 0, 8, 8}, {0, 0, 1, 1}, Color::white());
            // From here on y counts down from the top: the white square below covers rows 42 to 47
            // of the captured image, around (2, 45).
            frame.context.setViewProjection(screenProjection(frame.screen, ScreenOrigin::TopLeft));
            fillRect(frame.context, {0, 0, 6, 6}, Color::white());
            TextSettings settings;
            settings.fontSize = 14;
            settings.color = Color::white();
            // In a top-left projection y grows downwards: flip the label's y-up space.
            frame.context.setMatrix(Mat4::translation({44, 12, 0}) * Mat4::scale({1, -1, 1}));
            // Moved to (44, 12) and flipped, the 20 by 12 box spans columns 44 to 63 and the top
            // 12 rows, 36 to 47 in the image.
            drawText(frame.context, layoutText("Hi", settings, {0, 0, 20, 12}));
        });
    }

    World world;
    SdlWindow* window = nullptr;
    RenderService* service = nullptr;
    // Declared after world, so it is destroyed first, while the service it was registered with
    // still exists.
    OverlayRegistration overlay;
};

TEST_F(GlRenderTest, AKnownSceneGivesKnownPixels) {
    buildScene();
    Image frame = renderFrame();
    ASSERT_EQ(frame.width(), kWidth);
    ASSERT_EQ(frame.height(), kHeight);

    expectPixel(frame, 1, 12, 0, 0, 255);      // the camera's clear colour
    expectPixel(frame, 12, 24, 255, 0, 0);     // unlit red quad
    expectPixel(frame, 32, 34, 51, 178, 51);   // grey plus green emission
    expectPixel(frame, 52, 24, 255, 0, 255);   // two additive glows over blue
    expectPixel(frame, 32, 8, 0, 255, 0);      // immediate-mode band
    expectPixel(frame, 2, 45, 255, 255, 255);  // overlay at the top-left corner
    expectPixel(frame, 1, 1, 255, 0, 0);       // texture: lower-left texel lower left
    expectPixel(frame, 6, 1, 0, 255, 0);
    expectPixel(frame, 1, 6, 0, 0, 255);
    expectPixel(frame, 6, 6, 255, 255, 255);

    // The red channel tells text from background, as the clear colour has no red and white has
    // full red.
    int brightest = 0;  // white text over the blue background
    for (int y = 36; y < kHeight; ++y)
        for (int x = 44; x < kWidth; ++x)
            brightest = std::max(brightest, static_cast<int>(frame.pixelBytes(x, y) >> 24));
    EXPECT_GT(brightest, 200);
    // Column 60 lies right of the glows, which end at column 55 and whose red would otherwise be
    // counted as stray text.
    int stray = 0;  // and nothing of it outside its box
    for (int y = 20; y < 36; ++y)
        stray = std::max(stray, static_cast<int>(frame.pixelBytes(60, y) >> 24));
    EXPECT_EQ(stray, 0);
}

// The same scene through a desktop OpenGL 3.3 core context.
class GlCoreRenderTest : public GlRenderTest {
  protected:
    // Replaces the base SetUp() rather than extending it, so one display is opened for the test,
    // with the flavour asked for.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(GlFlavor::Core33)); }
};

TEST_F(GlCoreRenderTest, TheDesktopContextGivesTheSamePixels) {
    // Without this check a display that fell back to another flavour would pass the pixel tests
    // unnoticed.
    ASSERT_EQ(window->flavor(), GlFlavor::Core33);
    buildScene();
    Image frame = renderFrame();
    expectPixel(frame, 12, 24, 255, 0, 0);
    expectPixel(frame, 32, 34, 51, 178, 51);
    expectPixel(frame, 52, 24, 255, 0, 255);
    expectPixel(frame, 32, 8, 0, 255, 0);
    expectPixel(frame, 2, 45, 255, 255, 255);
    expectPixel(frame, 6, 1, 0, 255, 0);
}

TEST_F(GlRenderTest, ScreenshotsAreWrittenAsPng) {
    buildScene();
    const testing::TempFolder dir("gl-shot");
    const auto file = dir / "shot.png";
    service->requestScreenshot(file);
    world.step(1.0f / 60);
    std::string error;
    // Loaded straight after the step, so the file must be complete when step() returns.
    std::optional<Image> shot = Image::loadPng(file, &error);
    ASSERT_TRUE(shot) << error;
    expectPixel(*shot, 12, 24, 255, 0, 0);
    expectPixel(*shot, 1, 12, 0, 0, 255);
}

TEST_F(GlRenderTest, TurningTheWindowSwapsWidthAndHeight) {
    buildScene();
    window->swapOrientation();
    // The new size has to be known at once, before another frame is drawn.
    EXPECT_EQ(service->screenSize(), (PixelSize{kHeight, kWidth}));
    Image frame = renderFrame();
    ASSERT_EQ(frame.width(), kHeight);
    ASSERT_EQ(frame.height(), kWidth);
    // The camera still shows 48 units of height, now over 64 rows, so a pixel is 0.75 units. Row
    // 20 is at about y = -8.6, just below the red quad's lower edge at -8.
    expectPixel(frame, 1, 20, 0, 0, 255);
    expectPixel(frame, 2, kWidth - 3, 255, 255, 255);  // the overlay follows the top-left corner
    expectPixel(frame, kHeight - 2, kWidth - 2, 0, 0, 255);
}

TEST_F(GlRenderTest, ManyFramesOfThousandsOfVertices) {
    buildScene();
    struct Lines : Component {
        STAGEHAND_COMPONENT(Lines)
      public:
        void onCameraDrawn(Camera&) override {
            draw::begin(PrimitiveKind::Quads);
            draw::color({1, 1, 0, 1});
            for (int i = 0; i < 20000; ++i) {  // 80,000 vertices on the right edge
                // y runs from -20 to 19 and repeats, so the quads pile up in a column one unit
                // wide. x 30 to 31 is pixel column 62.
                float y = static_cast<float>(i % 40) - 20;
                draw::vertex(30, y, 0);
                draw::vertex(31, y, 0);
                draw::vertex(31, y + 1, 0);
                draw::vertex(30, y + 1, 0);
            }
            draw::end();
        }
    };
    world.createObject("Lines").add<Lines>();
    // Several frames in a row make the vertex storage be filled again and again before the
    // captured one.
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60);
    Image frame = renderFrame();
    expectPixel(frame, 62, 24, 255, 255, 0);
    // 20,000 quads of 4 vertices are 80,000, more than a 16-bit index can number. The rest of the
    // scene may add to the count.
    EXPECT_GE(service->stats().drawing.vertices, 80000u);
}

// Batches that stream more data through a frame than the backend's buffers first hold (each cell
// of an 8 x 6 grid its own batch of 30 KB, the blend mode changing between them): every cell shows
// its own colour, in this frame and the next ones.
TEST_F(GlRenderTest, ManyLargeBatchesInAFrameEachDrawTheirOwnVertices) {
    constexpr int kColumns = 8, kRows = 6, kCell = 8, kCopies = 200;
    auto cellColor = [](int cell) {
        return Color{float(cell * 5) / 255, float(255 - cell * 5) / 255,
                     float(cell % 2 * 255) / 255, 1};
    };
    overlay = service->addOverlay(0, [&](OverlayFrame& frame) {
        for (int cell = 0; cell < kColumns * kRows; ++cell) {
            frame.context.setBlend(cell % 2 ? BlendMode::Opaque : BlendMode::Alpha);
            const Rect r{float(cell % kColumns * kCell), float(cell / kColumns * kCell), kCell,
                         kCell};
            frame.context.begin(PrimitiveKind::Quads);
            frame.context.color(cellColor(cell));
            for (int copy = 0; copy < kCopies; ++copy) quadVertices(frame.context, r, {0, 0, 1, 1});
            frame.context.end();
        }
    });
    for (int round = 0; round < 3; ++round) {
        Image frame = renderFrame();
        EXPECT_EQ(service->stats().drawing.batches, std::uint64_t{kColumns * kRows});
        for (int cell = 0; cell < kColumns * kRows; ++cell) {
            const Color c = cellColor(cell);
            expectPixel(frame, cell % kColumns * kCell + kCell / 2,
                        cell / kColumns * kCell + kCell / 2, int(c.r * 255 + 0.5f),
                        int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f));
        }
    }
}

// A white triangle's slanted edge on black: with antialiasing the pixels it crosses take shades
// between the two (the coverage of their samples), read back the same as any frame; with it off
// (0 samples) every pixel is one or the other.
class GlAntialiasTest : public GlRenderTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(std::nullopt, GetParam())); }
};

TEST_P(GlAntialiasTest, SlantedEdgesGetShadesOnlyWithSamples) {
    SceneObject& cameraObject = world.createObject("Camera");
    cameraObject.setLocalPosition({0, 0, -10});
    Camera& camera = cameraObject.add<Camera>();
    camera.orthographicSize = kHeight / 2.0f;
    camera.clearColor = {0, 0, 0, 1};
    struct Wedge : Component {
        STAGEHAND_COMPONENT(Wedge)
      public:
        void onCameraDrawn(Camera&) override {
            draw::begin(PrimitiveKind::Triangles);
            draw::color({1, 1, 1, 1});
            draw::vertex(-30, -20, 0);
            draw::vertex(30, -20, 0);
            draw::vertex(-30, 17, 0);
            draw::end();
        }
    };
    world.createObject("Wedge").add<Wedge>();
    const Image frame = renderFrame();
    ASSERT_EQ(frame.width(), kWidth);
    int shades = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto red = static_cast<int>(frame.pixelBytes(x, y) >> 24);
            shades += red > 8 && red < 247;
        }
    if (GetParam() > 1)
        EXPECT_GT(shades, 30);  // about one a row along the edge
    else
        EXPECT_EQ(shades, 0);
    expectPixel(frame, 8, 24, 255, 255, 255);  // inside, unchanged either way
    expectPixel(frame, 60, 24, 0, 0, 0);       // outside
}

INSTANTIATE_TEST_SUITE_P(Samples, GlAntialiasTest, ::testing::Values(0, 4));

}  // namespace
}  // namespace stagehand
