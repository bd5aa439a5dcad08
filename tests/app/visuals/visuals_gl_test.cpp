// Draws a vector ring and a segmented grid offscreen through SDL, EGL and the OpenGL backend and
// checks pixels of the captured frame: the ring's hole is dark, its band shades from the main
// colour outside to the resting colour inside and has moved outward with the level; the grid's
// bottom segments are lit and the ones above show their resting colour. Main thread.
#include <gtest/gtest.h>

#include "app/spectrum/color_driver.h"
#include "app/spectrum/spectrum_filter.h"
#include "app/spectrum/spectrum_source.h"
#include "app/visuals/spectrum_builder.h"
#include "backends/sdl2/video/sdl_window.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_service.h"

namespace stagehand {
namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr Color kOrange{1, 0.5f, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};
constexpr Color kGrey{0.2f, 0.2f, 0.2f, 1};

class VisualsGlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.headless = true;
        std::string error;
        std::optional<GlDisplay> display = openGlDisplay(options, &error);
        ASSERT_TRUE(display) << error;
        service = &world.addService(std::make_unique<RenderService>(std::move(display->window),
                                                                    std::move(display->backend)));
        SceneObject& cameraObject = world.createObject("Camera");
        cameraObject.setLocalPosition({0, 0, -10});
        Camera& camera = cameraObject.add<Camera>();
        camera.orthographicSize = kHeight / 2.0f;  // one world unit a pixel
        camera.clearColor = Color::black();
    }

    // An analyzer whose single band the test sets, with a ring on the left and a grid of
    // 3 x 4 segments on the right.
    void buildScene(float bandLevel) {
        SceneObject& analyzer = world.createObject("Analyzer");
        analyzer.add<SpectrumSource>().levels = {bandLevel};
        analyzer.add<SpectrumFilter>();

        SceneObject& colours = world.createObject("Ring colours");
        auto& ringColours = colours.add<ColorDriver>();
        ringColours.mainColor = ColorGradient::evenlySpaced({kOrange});
        ringColours.restingColor = ColorGradient::evenlySpaced({kBlue});
        colours.setActive(false);

        SceneObject& ringObject = world.createObject("Ring", &analyzer);
        ringObject.setLocalPosition({-40, 0, 0});
        auto& ring = ringObject.add<SpectrumBuilder>();
        ring.shape = ShapeMode::Circle;
        ring.segmentMode = SegmentMode::Vector;
        ring.numColumns = 16;
        ring.spacingMode = SpacingMode::Divided;
        ring.layoutSize = {50, 50};   // radius 25 at rest
        ring.levelSize = {1, 10, 1};  // band 10 wide
        ring.travel = 10;
        ring.colorDriver = Ref<ColorDriver>(&ringColours);
        ring.vectorMaterial = Material::defaultOpaque();
        ring.Build();

        SceneObject& templates = world.createObject("Templates");
        templates.setActive(false);
        SceneObject& segment = world.createObject("Segment", &templates);
        segment.add<MeshRenderer>(BuiltInShape::Quad).setSharedMaterial(Material::defaultOpaque());
        auto& segmentColours = segment.add<ColorDriver>();
        segmentColours.stationaryToggle = true;
        segmentColours.mainColor = ColorGradient::evenlySpaced({kGreen});
        segmentColours.restingColor = ColorGradient::evenlySpaced({kGrey});

        SceneObject& gridObject = world.createObject("Grid", &analyzer);
        gridObject.setLocalPosition({40, 0, 0});
        auto& grid = gridObject.add<SpectrumBuilder>();
        grid.shape = ShapeMode::SegmentedLevels;
        grid.numColumns = 3;
        grid.numRows = 4;  // thresholds 1/3, 2/3, 1, 4/3
        grid.levelSize = {8, 8, 1};
        grid.levelSpacing = {2, 2};
        grid.levelInstanceList = {Ref<SceneObject>(&segment)};
        grid.Build();
    }

    Image renderFrames(int frames) {
        for (int i = 1; i < frames; ++i) world.step(1.0f / 60);
        Image frame;
        service->requestCapture([&](const Image& image) { frame = image; });
        world.step(1.0f / 60);
        return frame;
    }

    // The pixel at a world position (x right, y up, origin at the centre).
    static void expectPixel(const Image& image, int x, int y, Color expected, int tolerance,
                            const char* what) {
        std::uint32_t p = image.pixelBytes(kWidth / 2 + x, kHeight / 2 + y);
        const int channels[] = {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 255),
                                static_cast<int>((p >> 8) & 255)};
        const float wanted[] = {expected.r, expected.g, expected.b};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(channels[c], static_cast<int>(wanted[c] * 255 + 0.5f), tolerance)
                << what << ", channel " << c << " at " << x << ", " << y;
    }

    World world;
    RenderService* service = nullptr;
};

TEST_F(VisualsGlTest, RingAndSegmentedGridShowTheLevelInTheirColours) {
    buildScene(0.5f);
    const Image frame = renderFrames(4);
    ASSERT_EQ(frame.width(), kWidth);

    // Ring: at level 0.5 and travel 10 its points sit at radius 30, the band from 25 to 35.
    expectPixel(frame, -40, 0, Color::black(), 2, "ring centre");
    expectPixel(frame, -40, 22, Color::black(), 2, "inside the moved band");
    expectPixel(frame, -40, 33, lerp(kBlue, kOrange, 0.8f), 30, "outer part of the band");
    expectPixel(frame, -40, -27, lerp(kBlue, kOrange, 0.2f), 30, "inner part of the band");
    expectPixel(frame, -40 + 30, 0, lerp(kBlue, kOrange, 0.5f), 30, "middle of the band");
    expectPixel(frame, -40, 40, Color::black(), 2, "outside the ring");

    // Grid: columns at x 30, 40, 50; rows at y -15, -5, 5, 15. The bottom row (threshold 1/3)
    // is lit halfway to green; the rows above rest in grey.
    const Color lit = lerp(kGrey, kGreen, 0.5f);
    for (int column : {30, 40, 50}) {
        expectPixel(frame, column, -15, lit, 3, "lit segment");
        for (int row : {-5, 5, 15}) expectPixel(frame, column, row, kGrey, 3, "resting segment");
    }
    expectPixel(frame, 35, -15, Color::black(), 2, "gap between columns");
}

}  // namespace
}  // namespace stagehand
