// Building the visuals demo scene. Main thread only.
#include "scenes/visuals_demo/visuals_demo_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include "app/spectrum/color_driver.h"
#include "app/spectrum/spectrum_filter.h"
#include "app/spectrum/transform_drivers.h"
#include "app/visuals/spectrum_builder.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"
#include "scenes/frame/microphone_analyzer.h"
#include "scenes/frame/spectrum_layouts.h"

namespace stagehand {
namespace {

constexpr float kViewHalfHeight = 10;  // world units; the canvas is 1920 px tall
constexpr float kPixelsPerUnit = 1920 / (2 * kViewHalfHeight);

// Templates are kept under an inactive holder: they only carry settings.
SceneObject& makeTemplate(SceneObject& holder, const std::string& name) {
    return holder.createChild(name);
}

// A body of the given shape above (or at) its parent's origin, with an opaque material.
SceneObject& addBody(SceneObject& parent, BuiltInShape shape, float lift) {
    SceneObject& body = parent.createChild("Body");
    body.setLocalPosition({0, lift, 0});
    body.add<MeshRenderer>(shape).setSharedMaterial(Material::defaultOpaque());
    return body;
}

// A caption above a layout at world position (x, y).
void caption(SceneObject& canvas, const std::string& text, float x, float y) {
    TextLabel& label = makeLabel(canvas, text, text, 34);
    label.alignment = TextAlignment::Middle;
    label.object().find<UiRect>()->place({0.5f, 0.5f}, {0.5f, 0.5f},
                                         {x * kPixelsPerUnit, y * kPixelsPerUnit}, {480, 50});
}

// A round speaker cone of 13 x 13 pixels: frequency rises from the rim to the centre.
std::shared_ptr<Image> speakerMask() {
    constexpr int kSize = 13;
    auto mask = std::make_shared<Image>(kSize, kSize);
    const float c = (kSize - 1) / 2.0f;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / c;
            if (d <= 1.0f && d > 0.18f) mask->setPixel(x, y, {1 - d, 0, 0, 1});
        }
    return mask;
}

}  // namespace

void buildVisualsDemoScene(Scene& scene) {
    SceneObject& cameraObject = scene.createRoot("Main Camera");
    cameraObject.setLocalPosition({0, 0, -10});
    Camera& camera = cameraObject.add<Camera>();
    camera.isMain = true;
    camera.orthographicSize = kViewHalfHeight;
    camera.clearColor = {0.03f, 0.035f, 0.05f, 1};

    // The microphone plays through a sound source that the spectrum source analyses.
    SceneObject& analyzer = makeMicrophoneAnalyzer(scene, BandOption::OneThirdOctave, 1.2f);
    analyzer.find<SpectrumFilter>()->interpolationMode = InterpolationMode::Curve;

    SceneObject& holder = scene.createRoot("Templates");
    holder.setActive(false);

    // Vector ring: each point's colour by its frequency, glowing.
    makeVectorRing(analyzer, holder, {"Vector Ring", {-2.8f, 6.1f, 0}}, 64, 2.6f, 2.2f, 0.2f, 1.2f);

    // Object circle: spokes that grow outward, coloured by level.
    SceneObject& spoke = makeTemplate(holder, "Spoke");
    spoke.add<ScaleDriver>().travel = {0, 2, 0};
    addBody(spoke, BuiltInShape::Quad, 0.5f).add<ColorDriver>();
    SpectrumBuilder& circle = makeLayoutBuilder(analyzer, {"Object Circle", {2.8f, 6.1f, 0}});
    circle.shape = ShapeMode::Circle;
    circle.numColumns = 25;
    circle.levelSize = {0.18f, 0.15f, 1};
    circle.levelSpacing = {0.27f, 0.1f};
    circle.levelInstance = Ref<SceneObject>(&spoke);
    circle.Build();

    // Vector line: a ribbon along the spectrum in the default gradient.
    makeVectorRibbon(analyzer, holder, {"Vector Line", {0, 1.6f, 0}}, 32, 10, 0.14f, 2.2f);
    // Object line: bars growing upward, coloured by frequency.
    makeBarRow(analyzer, holder, {"Object Line", {0, -2.6f, 0}}, 16, {0.5f, 0.25f, 1},
               {0.15f, 0.1f}, 6);
    // Segmented levels: a meter whose segments keep their colours, green to red upward.
    makeSegmentedColumns(analyzer, holder, {"Segmented Levels", {-2.8f, -6.6f, 0}}, 12, 10,
                         {0.36f, 0.26f, 1}, {0.06f, 0.08f});

    // Rectangle: a speaker cone from a mask, its rings by frequency, pulsing with the level.
    SceneObject& pixel = makeTemplate(holder, "Pixel");
    pixel.add<MeshRenderer>(BuiltInShape::Quad).setSharedMaterial(Material::defaultOpaque());
    pixel.add<ScaleDriver>().travel = {0.4f, 0.4f, 0};
    useFrequencyColours(pixel.add<ColorDriver>());
    SpectrumBuilder& picture = makeLayoutBuilder(analyzer, {"Rectangle", {2.8f, -6.6f, 0}});
    picture.shape = ShapeMode::Rectangle;
    picture.texture = speakerMask();
    picture.levelSize = {0.22f, 0.22f, 1};
    picture.levelSpacing = {0.06f, 0.06f};
    picture.levelInstance = Ref<SceneObject>(&pixel);
    picture.Build();

    // A fixed-size demo, its captions placed for a portrait phone: scaled as a whole.
    SceneObject& canvas = makeCanvas(scene);
    canvas.find<Canvas>()->scaling = Canvas::Scaling::Blend;
    caption(canvas, "Vector ring", -2.8f, 8.9f);
    caption(canvas, "Object circle", 2.8f, 8.9f);
    caption(canvas, "Vector line", 0, 3.9f);
    caption(canvas, "Object line", 0, -3.2f);
    caption(canvas, "Segmented levels", -2.8f, -4.3f);
    caption(canvas, "Rectangle", 2.8f, -4.3f);
}

}  // namespace stagehand
