// Test fixture for the mixer screen's components: the offline audio world (48 kHz, 1/64 s
// frames) with the Trainer mixer loaded, a 960 x 540 desktop screen, input, the UI system, a main
// camera that maps world units to screen pixels, an overlay canvas at one canvas unit per pixel,
// and the status box with its text under their tags. Knobs are added at screen positions.
// Main thread only; the world owns everything.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/mixer/knob_handler.h"
#include "app/mixer/mixer_link.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "offline_audio.h"

namespace stagehand::testing {

class MixerTestWorld : public ::testing::Test {
  protected:
    static constexpr Vec2 kScreen{960, 540};
    static constexpr Vec2 kKnobSize{100, 100};
    static constexpr Vec2 kStatusBoxSize{200, 60};

    MixerTestWorld() {
        resources::setRoot(STAGEHAND_RESOURCE_DIR);
        EXPECT_TRUE(audio.system->loadMixer("Mixers/Trainer"));
        platform = &world.addService(std::make_unique<Platform>(
            DeviceType::Desktop, static_cast<int>(kScreen.x), static_cast<int>(kScreen.y)));
        input = &world.addService(std::make_unique<Input>());
        ui = &world.addService(std::make_unique<UiSystem>());
        world.scenes().add("Test", [this](Scene& s) { buildBase(s); });
        world.scenes().loadNow("Test");
    }
    ~MixerTestWorld() override { world.scenes().unloadAll(); }

    // A knob centred at a screen point, under `parent` (the canvas by default), linked to the
    // mixer and with its pointer image; the test sets the rest before start().
    KnobHandler& knobAt(Vec2 centre, SceneObject* parent = nullptr) {
        SceneObject& k = world.createObject("Knob", parent ? parent : canvas);
        k.add<UiRect>().place({0, 0}, {0.5f, 0.5f}, centre, kKnobSize);
        SceneObject& pointer = world.createObject("Indicator", &k);
        pointer.add<UiRect>().size = kKnobSize;
        UiImage& image = pointer.add<UiImage>();
        KnobHandler& knob = k.add<KnobHandler>();
        knob.indicator = &image;
        knob.audioMixer = MixerLink::of(world);
        return knob;
    }
    // A pan knob for `source`: -1..1, default 0, steps of 30 degrees.
    KnobHandler& panKnobAt(Vec2 centre, SoundSource& source) {
        KnobHandler& knob = knobAt(centre);
        knob.mixerParameter = "pan";
        knob.audioSource = &source;
        knob.parameter.minParameterRange = -1;
        knob.parameter.maxParameterRange = 1;
        return knob;
    }
    // Lays the UI out (so that what starts finds its place) and runs one frame: the starts.
    void start() {
        ui->layout(world);
        audio.frames(1);
    }
    float pointerZ(const KnobHandler& knob) const {
        return knob.indicator->object().localEulerAngles().z;
    }
    void setPointerZ(KnobHandler& knob, float z) {
        knob.indicator->object().setLocalEulerAngles({0, 0, z});
    }
    std::optional<float> parameter(const char* name) const {
        return audio.system->mixer().parameter(name);
    }

    OfflineAudio audio;
    World& world = audio.world;
    Platform* platform = nullptr;
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    SceneObject* canvas = nullptr;
    UiImage* statusBox = nullptr;
    TextLabel* statusLabel = nullptr;

  private:
    void buildBase(Scene& s) {
        SceneObject& cam = s.createRoot("Main Camera");
        cam.setLocalPosition({kScreen.x / 2, kScreen.y / 2, -10});
        Camera& camera = cam.add<Camera>();
        camera.isMain = true;
        camera.orthographicSize = kScreen.y / 2;

        SceneObject& c = s.createRoot("Canvas");
        c.add<UiRect>();
        c.add<Canvas>().referenceSize = kScreen;
        canvas = &c;

        SceneObject& box = c.createChild("Status Box");
        box.setTag(KnobHandler::kStatusContainerTag);
        box.add<UiRect>().size = kStatusBoxSize;
        statusBox = &box.add<UiImage>();
        SceneObject& text = box.createChild("Status Text");
        text.setTag(KnobHandler::kStatusTextTag);
        text.add<UiRect>().fillParent();
        statusLabel = &text.add<TextLabel>();
    }
};

}  // namespace stagehand::testing
