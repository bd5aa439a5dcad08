// A frame of the spectrum engine allocates nothing on the main thread once its buffers exist:
// a source reading the real spectrum query, a filter with an equaliser, levels, and position,
// scale, rotate and event drivers, called directly and then inside the world's frames. The
// allocation counter replaces operator new in this program.
#include <gtest/gtest.h>

#include <vector>

#include "allocation_counter.h"
#include "app/spectrum/event_driver.h"
#include "app/spectrum/level.h"
#include "app/spectrum/transform_drivers.h"
#include "offline_audio.h"

namespace stagehand::testing {
namespace {

TEST(SpectrumAllocations, NoneInAFrameOnceTheBuffersExist) {
    OfflineAudio audio;
    SoundSource& sine = audio.looping(sineClip(1000, 0.5f, 48000));
    SceneObject& root = audio.world.createObject("Analyzer");
    SpectrumSource& source = root.add<SpectrumSource>();
    source.peaksProfile = std::make_shared<PeaksProfile>();
    source.audioSource = &sine;
    root.add<SpectrumFilter>().interpolationMode = InterpolationMode::Curve;
    root.add<EQ>();
    float heard = 0;
    for (int i = 0; i < 50; ++i) {
        SceneObject& bar = audio.world.createObject("Bar", &root);
        bar.add<Level>().linearizedFrequency = float(i) / 49;
        bar.add<ScaleDriver>();
        bar.add<PositionDriver>().onBeat = true;
        bar.add<RotateDriver>();
        bar.add<EventDriver>().onLevel.addListener(
            [&heard](PropertyDriver& d) { heard += d.LevelScalar(); });
    }
    // The first frames make the buffers, plan the spectrum and find every link.
    audio.frames(10);

    long counted = 0;
    {
        std::vector<Component*> components;
        for (const auto& c : root.components()) components.push_back(c.get());
        for (const auto& bar : root.children())
            for (const auto& c : bar->components()) components.push_back(c.get());
        CountAllocations counting;
        for (int frame = 0; frame < 30; ++frame) {
            for (Component* c : components) c->onFrame();
            for (Component* c : components) c->onAfterFrame();
        }
        counted = counting.count();
    }
    EXPECT_EQ(counted, 0);

    // And the world's whole frame around them: every phase, the audio rendered on this thread.
    {
        CountAllocations counting;
        audio.frames(30);
        counted = counting.count();
    }
    EXPECT_EQ(counted, 0);
    EXPECT_GT(heard, 0);
    EXPECT_EQ(source.levels.size(), 7u);
}

}  // namespace
}  // namespace stagehand::testing
