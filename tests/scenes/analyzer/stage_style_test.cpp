// The analyzer's stage style over a spectrum set by hand: a minute of beats keeps the number of
// rising notes bounded (each note removes itself), the bodies hop on beats and settle back on the
// floor, and the speakers and lamps follow their bands and come to rest in silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "app/spectrum/spectrum_filter.h"
#include "app/spectrum/spectrum_source.h"
#include "backends/bullet/bullet_physics.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/analyzer/stage_style.h"
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

class StageStyleTest : public WorldTest {
  protected:
    StageStyleTest() {
        world.addService<PhysicsEngine>(std::make_unique<bullet::BulletPhysics>());
        // The base: a source whose band levels the test writes, and the filter the style reads.
        base = &loadNow("Base", [](Scene& scene) {
            SceneObject& analyzer = scene.createRoot("Analyzer");
            auto& bands = analyzer.add<SpectrumSource>();
            bands.levels.assign(31, 0.0f);
            analyzer.add<SpectrumFilter>().spectrumSource = Ref<SpectrumSource>(&bands);
        });
        source = world.findComponent<SpectrumSource>();
        world.scenes().loadAdditiveAsync(world.scenes().add("FFTStage", buildStageStyle));
        steps(3);
    }

    void setLevels(float level) { std::fill(source->levels.begin(), source->levels.end(), level); }
    // The notes alive now: the spawned copies are roots of the base scene.
    std::size_t notes() const {
        return static_cast<std::size_t>(
            std::count_if(base->roots().begin(), base->roots().end(),
                          [](const auto& r) { return r->name() == kStageNoteName; }));
    }
    SceneObject& object(const char* name) {
        SceneObject* o = world.findObject(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }

    Scene* base = nullptr;
    SpectrumSource* source = nullptr;
};

TEST_F(StageStyleTest, AMinuteOfBeatsKeepsTheNotesBounded) {
    // The most notes that can live at once: each spawner makes one per spacing at most.
    const auto bound = static_cast<std::size_t>(
        kStageNoteSpawners *
        (std::ceil(double(kStageNoteSeconds) / double(kStageNoteSpacing)) + 1));
    std::size_t most = 0, spawned = 0, before = notes();
    // Two patterns of 30 s each: a beat every third of a second, then a beat every other frame
    // (as noise gives), the worst case for the spacing.
    for (const int period : {20, 2}) {
        for (int frame = 0; frame < 30 * 60; ++frame) {
            setLevels(frame % period < period / 2 ? 1.0f : 0.0f);
            steps(1);
            const std::size_t now = notes();
            if (now > before) spawned += now - before;
            before = now;
            most = std::max(most, now);
        }
    }
    EXPECT_LE(most, bound);
    std::printf("notes: at most %zu alive (bound %zu), %zu spawned\n", most, bound, spawned);
    EXPECT_GE(most, bound / 2);    // the spawners did fill up
    EXPECT_GE(spawned, 10u * 90);  // every spawner on every slow beat, and more on the fast ones
    // Silence: the last notes go, nothing new comes.
    setLevels(0);
    steps(static_cast<int>(kStageNoteSeconds * 60) + 2);
    EXPECT_EQ(notes(), 0u);
}

TEST_F(StageStyleTest, BeatsMoveTheStageAndSilenceSettlesIt) {
    SceneObject& body = object("Snare Ball");  // a ball rests at one height however it turned
    SceneObject& speaker = object("Left Speaker");
    const float restY = body.worldPosition().y;
    const Vec3 speakerAt = speaker.localPosition();
    auto glow = [&](const char* lamp) {
        const SceneObject* lens = object(lamp).findChild("Lens");
        return lens->find<MeshRenderer>()->material()->color(Material::emissionColorId());
    };

    float highest = restY, farthest = 0;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        setLevels(frame % 30 < 15 ? 1.0f : 0.0f);
        steps(1);
        highest = std::max(highest, body.worldPosition().y);
        farthest = std::max(farthest, (speaker.localPosition() - speakerAt).length());
    }
    EXPECT_GT(highest - restY, 0.3f);                      // hops on the beats
    EXPECT_GT(farthest, 0.01f);                            // shakes with the low band
    EXPECT_LE(farthest, 0.08f * std::sqrt(2.0f) + 1e-4f);  // its diagonal amplitude at most

    setLevels(1);  // loud and steady: no beats, the lamps glow in full
    steps(30);
    EXPECT_GT(glow("Mid Lamp").r, 0.9f);

    setLevels(0);
    steps(5 * 60);
    EXPECT_NEAR(body.worldPosition().y, restY, 0.05f);  // back on the floor
    EXPECT_LT((speaker.localPosition() - speakerAt).length(), 1e-4f);
    EXPECT_EQ(glow("Mid Lamp").r, 0.0f);
}

}  // namespace
}  // namespace stagehand::testing
