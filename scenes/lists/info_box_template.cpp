// Building the info panel template and the guides.
#include "scenes/lists/info_box_template.h"

#include "app/content/info_box.h"
#include "app/look/theme.h"
#include "engine/core/world.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/modal_backdrop.h"
#include "engine/ui/ui_builder.h"

namespace stagehand {

void buildInfoBoxTemplate(SceneObject& root) {
    root.add<UiRect>();
    root.add<Canvas>().sortOrder = 90;  // over the screen, under the message boxes
    InfoBox& parts = root.add<InfoBox>();

    UiImage& scrim = makePanel(root, "Backdrop", theme::kScrim);
    scrim.object().find<UiRect>()->fillParent();
    scrim.object().add<ModalBackdrop>();

    UiImage& panel = makePanel(root, "Panel", theme::kPanel, 28);
    panel.object().find<UiRect>()->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {940, 760});

    RichTextLabel& title = makeRichLabel(panel.object(), "Title", "", 56);
    title.color = theme::kAccent;
    title.bold = true;
    title.alignment = TextAlignment::Top;
    title.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -48}, {840, 80});

    RichTextLabel& text = makeRichLabel(panel.object(), "Text", "", 44);
    text.color = theme::kText;
    text.lineSpacing = 1.15f;
    UiRect& textRect = *text.object().find<UiRect>();
    textRect.anchorMin = {0, 0};
    textRect.anchorMax = {1, 1};
    textRect.size = {-100, -350};
    textRect.position = {0, 5};

    SceneObject& row = makeUiObject(panel.object(), "Buttons");
    row.find<UiRect>()->place({0.5f, 0}, {0.5f, 0}, {0, 48}, {840, UiLook::kButtonHeight});
    auto& across = row.add<HorizontalLayout>();
    across.spacing = 24;
    across.expandChildrenWidth = true;
    parts.prevButton = &makeButton(row, "Previous", "Previous", nullptr);
    parts.nextButton = &makeButton(row, "Next", "Next", nullptr);
    parts.closeButton = &makeButton(row, "Close", "Close", nullptr);
    parts.closeButton->object().find<UiImage>()->color = theme::kAccent;
    parts.title = &title;
    parts.text = &text;
    root.setActive(false);  // shown by InfoBox::Show
}

void registerInfoBoxTemplate(World& world) {
    world.templates().add(kInfoBoxTemplate, buildInfoBoxTemplate);
}

std::vector<InfoPage> glossaryGuidePages() {
    return {
        {"Reading the glossary",
         "Tap a term to open its explanation, and tap it again to close it. Scroll with one "
         "finger."},
        {"Letters",
         "A letter shows only the terms that contain that capital letter, such as <b>P</b> for "
         "<b>P</b>FL and <b>P</b>olarity; greyed letters have none. <b>All</b> shows every term "
         "again."},
        {"Bigger text",
         "Spread two fingers to enlarge the text and pinch them to shrink it again; the text "
         "wraps to the screen, so there is nothing to pan. <b>Back</b> returns to the menu."},
    };
}

std::vector<InfoPage> mainMenuGuidePages() {
    return {
        {"Welcome",
         "Stagehand goes with you to the gig: a sound level meter, a frequency analyzer, a mixer "
         "to practise on, and the reference you need at the desk."},
        {"Tools",
         "<b>Analyzer</b> shows what the microphone hears, band by band. <b>Mixer</b> is a "
         "three-channel console playing a recording: turn the knobs, move the faders, solo and "
         "mute."},
        {"Reference",
         "<b>Glossary</b>, <b>Tips</b> and <b>Soundcheck</b> are lists: tap an entry to open "
         "it. The guides cover repairs and the kit to carry."},
        {"Getting around",
         "<b>Back</b> (or the phone's back key) always returns to this menu. Tap <b>?</b> to "
         "read this guide again."},
    };
}

Button& makeGuideButton(SceneObject& parent, InfoGuide& guide, float size, float height,
                        Vec2 inset) {
    Button& b = makeButton(parent, "Guide", "?", [ref = Ref<InfoGuide>(guide)] {
        if (InfoGuide* g = ref.get()) g->open();
    });
    b.object().find<UiRect>()->place({1, height}, {1, 0.5f}, {-inset.x, -inset.y}, {size, size});
    b.object().find<UiImage>()->cornerRadius = size / 2;
    if (TextLabel* caption = b.object().findInChildren<TextLabel>()) {
        caption->bold = true;
        caption->color = theme::kAccent;
        caption->fontSize = size * 0.5f;
    }
    return b;
}

InfoGuide& addMainMenuGuide(SceneObject& canvas, SceneObject& buttonParent,
                            bool openAtFirstShowing) {
    InfoGuide& guide = addInfoGuide(canvas, "Main", mainMenuGuidePages(), openAtFirstShowing);
    makeGuideButton(buttonParent, guide, theme::kTouchTarget, 1, {24, 95});
    return guide;
}

}  // namespace stagehand
