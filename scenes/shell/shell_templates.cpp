// Building the dialog and progress templates.
#include "scenes/shell/shell_templates.h"

#include <algorithm>

#include "app/dialogs/capped_height.h"
#include "app/dialogs/menu_box.h"
#include "app/dialogs/message_box.h"
#include "app/look/theme.h"
#include "app/navigation/progress_ring.h"
#include "app/navigation/state_selector.h"
#include "engine/core/world.h"
#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/modal_backdrop.h"
#include "engine/ui/ui_builder.h"

namespace stagehand {

void ProgressRing::onFrame() {
    Vec3 e = object().localEulerAngles();
    e.z -= degreesPerSecond * world().clock().frameSeconds;
    object().setLocalEulerAngles(e);
}

void CappedHeight::onFrame() {
    UiRect* c = content.get();
    if (!c) return;
    LayoutSize* size = object().find<LayoutSize>();
    if (!size) size = &object().add<LayoutSize>();
    const Canvas* canvas = Canvas::of(object());
    const float room = canvas ? canvas->canvasSize().y - reserve : 1200.0f;
    size->preferredHeight = std::min(c->preferredHeight(), std::max(room, minHeight));
    size->minHeight = size->preferredHeight;
}

namespace {

// A dialog root: its own overlay canvas over the screen, a backdrop that blocks what is behind,
// and a centred panel with a vertical layout. Returns the panel.
SceneObject& dialogFrame(SceneObject& root, float width) {
    root.add<UiRect>();
    root.add<Canvas>().sortOrder = 100;

    UiImage& scrim = makePanel(root, "Backdrop", theme::kScrim);
    scrim.object().find<UiRect>()->fillParent();
    scrim.takesInput = true;
    scrim.object().add<ModalBackdrop>();

    UiImage& panel = makePanel(root, "Panel", theme::kPanel, 28);
    panel.takesInput = true;
    panel.object().find<UiRect>()->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {width, 600});
    auto& column = panel.object().add<VerticalLayout>();
    column.padding = {40, 40, 40, 40};
    column.spacing = 28;
    // The box sizes its panel once at its first tick; fitting keeps it right when a message view
    // settles its height a frame later.
    panel.object().add<FitToContent>().vertical = FitToContent::Fit::Preferred;
    return panel.object();
}

RichTextLabel& dialogText(SceneObject& panel, const char* name, float size, bool bold) {
    RichTextLabel& label = makeRichLabel(panel, name, "", size);
    label.color = theme::kText;
    label.bold = bold;
    label.alignment = bold ? TextAlignment::Top : TextAlignment::TopLeft;
    label.object().add<LayoutSize>();
    return label;
}

// The buttons under the panel's texts (a row, or a column for menus), with the one template
// button in it.
Button& dialogButtons(SceneObject& panel, bool column) {
    SceneObject& row = makeUiObject(panel, "Buttons");
    if (column) {
        row.add<VerticalLayout>().spacing = 20;
    } else {
        auto& across = row.add<HorizontalLayout>();
        across.spacing = 24;
        across.expandChildrenWidth = true;
        row.add<LayoutSize>().preferredHeight = UiLook::kButtonHeight;
    }
    Button& button = makeButton(row, "Button", "Button", nullptr);
    button.object().find<UiImage>()->color = theme::kAccent;
    return button;
}

template <class Box>
void buildDialog(SceneObject& root, float width, bool columnOfButtons) {
    SceneObject& panel = dialogFrame(root, width);
    Box& box = root.add<Box>();
    box.Title = &dialogText(panel, "Title", 56, true);
    // The message scrolls when it is taller than most of the screen.
    SceneObject& viewport = makeUiObject(panel, "Message View");
    ScrollList scroll = makeScrollList(viewport, "Scroll", 0);
    box.Message = &dialogText(scroll.content, "Message", 40, false);
    viewport.add<CappedHeight>().content = scroll.content.find<UiRect>();
    box.MessageView = &viewport;
    box.Button = &dialogButtons(panel, columnOfButtons);
    box.Panel = panel.find<UiRect>();
}

void buildProgressRing(SceneObject& root) {
    root.add<UiRect>();
    root.add<Canvas>().sortOrder = 50;
    UiImage& scrim = makePanel(root, "Backdrop", theme::kScrim);
    scrim.object().find<UiRect>()->fillParent();
    scrim.takesInput = true;
    scrim.object().add<ModalBackdrop>();

    SceneObject& ring = makeUiObject(root, "Ring");
    ring.find<UiRect>()->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {220, 220});
    ring.add<ProgressRing>();
    constexpr int kDots = 12;
    for (int i = 0; i < kDots; ++i) {
        const float angle = static_cast<float>(i) * (2 * kPi / kDots);
        Color c = theme::kAccent;
        c.a = 0.15f + 0.85f * static_cast<float>(i) / (kDots - 1);
        UiImage& dot = makePanel(ring, "Dot", c, 14);
        dot.object().find<UiRect>()->place({0.5f, 0.5f}, {0.5f, 0.5f},
                                           {90 * std::cos(angle), 90 * std::sin(angle)}, {28, 28});
    }
    TextLabel& label = makeLabel(root, "Loading", "Loading…", 44);
    label.color = theme::kText;
    label.alignment = TextAlignment::Middle;
    label.object().find<UiRect>()->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -140}, {600, 80});
}

}  // namespace

void registerShellTemplates(World& world) {
    auto& t = world.templates();
    t.add("Message Box", [](SceneObject& root) { buildDialog<MessageBox>(root, 820, false); });
    t.add("MessageBoxPrefabs/MessageBoxWideX",
          [](SceneObject& root) { buildDialog<MessageBox>(root, 1000, false); });
    t.add("Menu Box", [](SceneObject& root) { buildDialog<MenuBox>(root, 820, true); });
    t.add(kProgressRingTemplate, buildProgressRing);
}

}  // namespace stagehand
