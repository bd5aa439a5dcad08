// Heap allocations of the render service's steady frame: cameras, renderers and overlays found,
// sorted and drawn into the recording backend again and again allocate nothing once running.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "allocation_counter.h"
#include "backends/null/render/recording_backend.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_service.h"

namespace stagehand {
namespace {

TEST(RenderServiceFrame, ASteadyFrameAllocatesNothing) {
    World world;
    auto recording = std::make_unique<RecordingBackend>();
    recording->setKeepBatches(false);
    world.addService(std::make_unique<RenderService>(
        std::make_unique<FixedSizeSurface>(PixelSize{200, 100}), std::move(recording)));
    RenderService& service = *world.service<RenderService>();
    for (int order : {2, 0, 0}) {
        SceneObject& o = world.createObject("Camera");
        o.setLocalPosition({0, 0, -10});
        o.add<Camera>().order = order;
    }
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        SceneObject& o = world.createObject("Quad");
        o.setLocalPosition({x, 0, 0});
        o.add<MeshRenderer>(BuiltInShape::Quad)
            .setSharedMaterials({x < 0 ? Material::defaultOpaque() : Material::defaultAdditive()});
    }
    // An overlay holding more than a function keeps in place.
    std::array<double, 8> state{};
    int overlayFrames = 0;
    OverlayRegistration overlay = service.addOverlay(
        0, [state, &overlayFrames](OverlayFrame&) { overlayFrames += int(state.size()); });
    for (int i = 0; i < 3; ++i) world.step(1.0f / 60);  // every list has grown to its size

    for (int i = 0; i < 10; ++i) {
        testing::CountAllocations counted;
        world.step(1.0f / 60);
        EXPECT_EQ(counted.count(), 0) << "frame " << i;
    }
    EXPECT_EQ(service.stats().cameras, 3);
    EXPECT_EQ(service.stats().renderers, 9);  // three cameras, three quads each
    EXPECT_EQ(overlayFrames, 13 * 8);
}

}  // namespace
}  // namespace stagehand
