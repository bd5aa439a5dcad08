// Building the list entry templates.
#include "scenes/lists/list_templates.h"

#include "app/content/accordian_item_vo.h"
#include "app/content/soundcheck_ticks.h"
#include "app/content/url_click_handler.h"
#include "app/look/theme.h"
#include "engine/core/world.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/widgets/accordion.h"

namespace stagehand {
namespace {

constexpr Color kBody{0.18f, 0.20f, 0.24f, 1};
constexpr float kHeadingSize = 44;
constexpr float kTextSize = 40;
constexpr float kSignSpace = 110;  // room for the open/closed sign at the heading's right

// The entry: a heading that opens to a body with the text. `leftSpace` leaves room on the
// heading's left (for a tick box). Returns the heading.
SceneObject& buildEntry(SceneObject& root, float leftSpace) {
    root.add<UiRect>();
    root.add<VerticalLayout>();
    AccordianItemVO& labels = root.add<AccordianItemVO>();

    UiImage& heading = makePanel(root, "Heading", theme::kButton, UiLook::kCorner);
    auto& headingColumn = heading.object().add<VerticalLayout>();
    headingColumn.padding = {leftSpace, kSignSpace, 30, 30};
    heading.object().add<LayoutSize>().minHeight = UiLook::kButtonHeight;
    RichTextLabel& headingText = makeRichLabel(heading.object(), "Heading Text", "", kHeadingSize);
    headingText.color = theme::kText;

    TextLabel& sign = makeLabel(heading.object(), "Sign", "+", 60);
    sign.color = theme::kAccent;
    sign.bold = true;
    sign.alignment = TextAlignment::Middle;
    sign.wordWrap = false;
    sign.object().add<LayoutSize>().ignoredByLayout = true;
    sign.object().find<UiRect>()->place({1, 0.5f}, {1, 0.5f}, {-20, 0}, {80, 80});

    UiImage& body = makePanel(root, "Body", kBody, UiLook::kCorner);
    auto& bodyColumn = body.object().add<VerticalLayout>();
    bodyColumn.padding = {leftSpace, 40, 24, 36};
    RichTextLabel& text = makeRichLabel(body.object(), "Text", "", kTextSize);
    text.color = theme::kText;
    text.lineSpacing = 1.1f;

    Accordion& accordion = heading.object().add<Accordion>();
    accordion.setBody(body.object());
    accordion.indicator = &sign;

    labels.heading = &headingText;
    labels.text = &text;
    root.add<UrlClickHandler>().linkText = &text;
    return heading.object();
}

}  // namespace

void buildListItem(SceneObject& root) {
    buildEntry(root, 40);
}

void buildChecklistItem(SceneObject& root) {
    SceneObject& heading = buildEntry(root, 170);
    // The tick the reader sets while working down the list, kept until the soundcheck is reset.
    Toggle& tick = makeToggle(heading, "Tick", "", false, nullptr);
    UiRect& r = *tick.object().find<UiRect>();
    r.place({0, 0.5f}, {0, 0.5f}, {24, 0}, {theme::kTouchTarget, theme::kTouchTarget});
    tick.object().find<LayoutSize>()->ignoredByLayout = true;
    if (UiImage* box = tick.target.get()) box->color = theme::kBackground;
    SoundcheckTick& kept = root.add<SoundcheckTick>();
    kept.tick = &tick;
    kept.heading = root.find<AccordianItemVO>()->heading;
}

void registerListTemplates(World& world) {
    world.templates().add(kListItemTemplate, buildListItem);
    world.templates().add(kChecklistItemTemplate, buildChecklistItem);
}

}  // namespace stagehand
