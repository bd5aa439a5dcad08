// The shared frame of the shell's screens.
#include "scenes/frame/screen_frame.h"

#include <algorithm>

#include "app/look/theme.h"
#include "app/navigation/audio_fault_notice.h"
#include "app/navigation/fade_canvas.h"
#include "app/navigation/safe_area.h"
#include "app/navigation/screen_setup.h"
#include "app/navigation/state_selector.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/opacity_group.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/widgets/scroll_page.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand {
namespace {

// The shorter side of the screen the app's look's sizes are designed for.
constexpr float kDesignShorterSide = 1080;

// A screen that reflows into any safe area is built on the area itself; one with a fixed height
// or a width limit on a page in a scroll view across the area. (Scroll views inside a page
// are not supported: screens with lists of their own reflow.)
bool needsPage(const ScreenPage& page) {
    return page.minHeight > 0 || page.maxWidth > 0;
}

SceneObject& makePage(SceneObject& safe, const ScreenPage& page) {
    SceneObject& viewObject = makeUiObject(safe, "Page View");
    viewObject.find<UiRect>()->fillParent();
    viewObject.add<UiImage>().color = Color::clear();  // drags anywhere on the page scroll it
    ScrollView& view = viewObject.add<ScrollView>();
    SceneObject& pageObject = makeUiObject(viewObject, "Page");
    ScrollPage& sizing = pageObject.add<ScrollPage>();
    sizing.minHeight = page.minHeight;
    sizing.maxWidth = page.maxWidth;
    sizing.view = &view;
    view.content = pageObject.find<UiRect>();
    return pageObject;
}

}  // namespace

ScreenFrame makeScreenFrame(Scene& scene, Vec2 referenceSize, ScreenPage page) {
    SceneObject& cameraObject = scene.createRoot("Main Camera");
    cameraObject.setLocalPosition({0, 0, -10});
    Camera& camera = cameraObject.add<Camera>();
    camera.isMain = true;
    camera.clearColor = theme::kBackground;

    SceneObject& canvas = makeCanvas(scene);
    canvas.find<Canvas>()->referenceSize = referenceSize;
    canvas.add<OpacityGroup>();
    canvas.add<FadeInCanvas>();
    canvas.add<TargetFramerate>();
    StateSelector& states = canvas.add<StateSelector>();

    SceneObject& safe = makeUiObject(canvas, "Safe Area");
    safe.find<UiRect>()->fillParent();
    safe.add<SafeArea>();
    SceneObject& pageObject = needsPage(page) ? makePage(safe, page) : safe;

    // Over everything the screen builds inside the safe area: what to do about a lost device.
    UiImage& notice = makePanel(canvas, "Audio Notice", theme::kPanel);
    notice.object().find<UiRect>()->place({0.5f, 0}, {0.5f, 0}, {0, 40}, {1000, 150});
    TextLabel& noticeText = makeLabel(notice.object(), "Text", "", 34);
    noticeText.color = theme::kText;
    noticeText.alignment = TextAlignment::Middle;
    noticeText.object().find<UiRect>()->fillParent();
    notice.object().setActive(false);
    AudioFaultNotice& watch = canvas.add<AudioFaultNotice>();
    watch.panel = &notice.object();
    watch.text = &noticeText;
    return {canvas, pageObject, states};
}

SceneObject& makeScreenHeader(SceneObject& parent, StateSelector& states, float height) {
    UiImage& bar = makePanel(parent, "Header", theme::kPanel);
    bar.object().find<UiRect>()->place({0, 1}, {0, 1}, {0, 0}, {0, height});
    bar.object().find<UiRect>()->anchorMax = {1, 1};

    Button& back = makeButton(bar.object(), "Back", "Back", [ref = Ref<StateSelector>(states)] {
        if (StateSelector* s = ref.get()) s->selectState("Main");
    });
    // Never below a finger's size, on a canvas of any reference width.
    const Canvas* canvas = Canvas::of(parent);
    const float touch =
        theme::kTouchTarget *
        (canvas ? std::min(canvas->referenceSize.x, canvas->referenceSize.y) / kDesignShorterSide
                : 1.0f);
    back.object().find<UiRect>()->place({0, 0.5f}, {0, 0.5f}, {24, 0},
                                        {height * 1.3f, std::max(height * 0.7f, touch)});
    if (TextLabel* caption = back.object().findInChildren<TextLabel>())
        caption->fontSize = height * 0.3f;

    RichTextLabel& title = makeRichLabel(bar.object(), "Title", "", height * 0.38f);
    title.color = theme::kText;
    title.bold = true;
    title.alignment = TextAlignment::MiddleLeft;
    UiRect& r = *title.object().find<UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.size = {-(height * 1.3f + 72), 0};
    r.position = {(height * 1.3f + 48) / 2, 0};
    title.object().add<setTitle>().title = &title;
    return title.object();
}

}  // namespace stagehand
