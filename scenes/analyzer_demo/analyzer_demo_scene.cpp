// Building the analyzer demo scene. Main thread only.
#include "scenes/analyzer_demo/analyzer_demo_scene.h"

#include <memory>
#include <string>

#include "app/spectrum/level.h"
#include "app/spectrum/transform_drivers.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/analyzer_demo/bouncing_bodies.h"
#include "scenes/frame/microphone_analyzer.h"

namespace stagehand {
namespace {

constexpr int kBars = 10;  // the one-octave bands
constexpr float kSpacing = 0.52f;
constexpr Vec3 kBarScale{0.36f, 0.2f, 0.36f};

}  // namespace

void buildAnalyzerDemoScene(Scene& scene) {
    SceneObject& cameraObject = scene.createRoot("Main Camera");
    cameraObject.setLocalPosition({0, 0, -10});
    Camera& camera = cameraObject.add<Camera>();
    camera.isMain = true;
    camera.orthographicSize = 5;
    camera.clearColor = {0.07f, 0.08f, 0.11f, 1};

    // The microphone plays through a sound source the spectrum source analyses.
    SceneObject& analyzer = makeMicrophoneAnalyzer(scene, BandOption::OneOctave, 1.5f);

    auto material = std::make_shared<Material>("Bar", Shading::Unlit);
    material->setColor(Material::colorId(), Color{0.9f, 0.46f, 0.19f, 1});
    SceneObject& row = analyzer.createChild("Bars");
    row.setLocalPosition({0, -3, 0});
    for (int i = 0; i < kBars; ++i) {
        SceneObject& bar = row.createChild("Bar " + std::to_string(i));
        bar.setLocalPosition({(float(i) - float(kBars - 1) / 2) * kSpacing, 0, 0});
        bar.setLocalScale(kBarScale);
        // Band i of n sits at i / (n - 1) along the filter's axis.
        bar.add<Level>().linearizedFrequency = float(i) / float(kBars - 1);
        bar.add<ScaleDriver>().travel = {0, 5, 0};
        // The body sits above the bar's origin, so the bar grows upwards from the row.
        SceneObject& body = bar.createChild("Bar " + std::to_string(i) + " Body");
        body.setLocalPosition({0, 0.5f, 0});
        body.add<MeshRenderer>(BuiltInShape::Cube).setSharedMaterial(material);
    }
    addBouncingBodies(analyzer);
}

}  // namespace stagehand
