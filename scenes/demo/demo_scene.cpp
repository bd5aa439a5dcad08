// Building the demo scene. Main thread only.
#include "scenes/demo/demo_scene.h"

#include <string>

#include "app/look/theme.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/text/number_format.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/tween/value_tween.h"
#include "engine/ui/ui_builder.h"

namespace stagehand {

void DemoScreen::channelPressed(int channel) {
    const std::string name = "Channel " + std::to_string(channel);
    if (TextLabel* s = status.get()) s->text = name + " selected";
    log::info("Pressed " + name);
}

void DemoScreen::onStart() {
    OpacityGroup* group = fadeGroup.get();
    if (!group) return;
    group->opacity = 0;
    startTween(
        *this, 0, 1, 0.5f,
        [ref = fadeGroup](float v) {
            if (OpacityGroup* g = ref.get()) g->opacity = v;
        },
        0.1f);
}

void DemoScreen::onFrame() {
    const Input* input = Input::of(world());
    if (input && input->keyWentDown(kBackKey)) {
        log::info("Back key: leaving the demo");
        world().quit(0);
    }
}

void buildDemoScene(Scene& scene) {
    SceneObject& cameraObject = scene.createRoot("Main Camera");
    cameraObject.setLocalPosition({0, 0, -10});
    Camera& camera = cameraObject.add<Camera>();
    camera.isMain = true;
    camera.clearColor = {0.07f, 0.08f, 0.11f, 1};

    SceneObject& linesObject = scene.createRoot("Lines");
    linesObject.setLocalPosition({0, 2.55f, 0});
    DemoLines& lines = linesObject.add<DemoLines>();

    // A fixed-size demo of the engine, laid out for a portrait phone: scaled as a whole.
    SceneObject& canvas = makeCanvas(scene);
    canvas.find<Canvas>()->scaling = Canvas::Scaling::Blend;
    OpacityGroup& group = canvas.add<OpacityGroup>();
    DemoScreen& screen = canvas.add<DemoScreen>();
    screen.lines = &lines;
    screen.fadeGroup = &group;

    RichTextLabel& title =
        makeRichLabel(canvas, "Title", "<b>Stagehand</b> " + theme::accented("demo"), 84);
    title.alignment = TextAlignment::Top;
    title.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -60}, {1000, 120});

    TextLabel& status = makeLabel(canvas, "Status", "Tap a channel", 48);
    status.alignment = TextAlignment::Middle;
    status.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -790}, {1000, 80});
    screen.status = &status;

    Toggle& toggle = makeToggle(canvas, "Show Lines", "Show lines", true,
                                [ref = Ref<DemoLines>(lines)](bool on) {
                                    if (DemoLines* l = ref.get()) l->shown = on;
                                    log::info(on ? "Lines shown" : "Lines hidden");
                                });
    toggle.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -890}, {800, 110});

    TextLabel& speedLabel = makeLabel(canvas, "Speed Label", "Speed 1.0", 40);
    speedLabel.alignment = TextAlignment::MiddleLeft;
    speedLabel.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -1015}, {800, 60});
    Slider& slider = makeSlider(
        canvas, "Speed", 0, 2, 1,
        [lineRef = Ref<DemoLines>(lines), labelRef = Ref<TextLabel>(speedLabel)](float v) {
            if (DemoLines* l = lineRef.get()) l->speed = v;
            if (TextLabel* t = labelRef.get()) t->text = "Speed " + formatFixed(v, 1);
        });
    slider.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -1085}, {800, 50});

    UiImage& listPanel = makePanel(canvas, "Channel Panel", theme::kPanel, UiLook::kCorner);
    UiRect& panelRect = *listPanel.object().find<UiRect>();
    panelRect.place({0.5f, 1}, {0.5f, 1}, {0, -1175}, {860, 540});
    ScrollList list = makeScrollList(listPanel.object(), "Channels");
    list.view.object().find<UiRect>()->size = {-40, -20};
    for (int channel = 1; channel <= 12; ++channel) {
        const std::string name = "Channel " + std::to_string(channel);
        makeButton(list.content, name, name, [ref = Ref<DemoScreen>(screen), channel] {
            if (DemoScreen* s = ref.get()) s->channelPressed(channel);
        });
    }

    // Turns the screen between portrait and landscape (on a desktop the window turns).
    Button& turn = makeButton(canvas, "Turn", "Turn", [&world = scene.world()] {
        Platform* platform = Platform::of(world);
        if (!platform) return;
        const bool portrait = platform->orientation() == ScreenOrientation::Portrait;
        platform->setOrientation(portrait ? ScreenOrientation::Landscape
                                          : ScreenOrientation::Portrait);
        log::info(portrait ? "Turned to landscape" : "Turned to portrait");
    });
    turn.object().find<UiRect>()->place({1, 0}, {1, 0}, {-20, 75}, {150, 90});

    Button& quit = makeButton(canvas, "Quit", "Quit", [&world = scene.world()] {
        log::info("Quit pressed");
        world.quit(0);
    });
    quit.object().find<UiRect>()->place({0.5f, 0}, {0.5f, 0}, {0, 60}, {500, 120});
}

}  // namespace stagehand
