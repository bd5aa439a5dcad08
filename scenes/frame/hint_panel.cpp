// Building a screen's hint panel.
#include "scenes/frame/hint_panel.h"

#include "app/look/theme.h"
#include "app/navigation/message.h"
#include "engine/ui/modal_backdrop.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {
namespace {

void placeAt(SceneObject& o, float x, float y, Vec2 size) {
    o.find<UiRect>()->place({0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, size);
}

}  // namespace

Message& makeHintPanel(SceneObject& parent, SceneObject& owner) {
    // While the hint shows, a scrim over the screen holds back the controls it covers: the hint is
    // answered first, as a message box is.
    UiImage& scrim = makePanel(parent, "Hint", theme::kScrim);
    scrim.object().find<UiRect>()->fillParent();
    scrim.takesInput = true;
    scrim.object().add<ModalBackdrop>();
    UiImage& panel = makePanel(scrim.object(), "Hint Box", theme::kPanel, 24);
    panel.takesInput = true;
    placeAt(panel.object(), 0, 0, {960, 420});
    TextLabel& text = makeLabel(panel.object(), "Hint Text", "", 44);
    text.color = theme::kText;
    text.alignment = TextAlignment::Middle;
    placeAt(text.object(), 0, 60, {880, 240});
    Message& hint = owner.add<Message>();
    hint.messagePanel = Ref<SceneObject>(&scrim.object());
    hint.messageText = Ref<TextLabel>(&text);
    // The button that runs the action says what it does; the other only closes the hint.
    const Ref<Message> ref(&hint);
    Button& act = makeButton(panel.object(), "Hint Action", "Open settings", [ref] {
        if (Message* m = ref.get()) m->Close();
    });
    placeAt(act.object(), -200, -130, {360, theme::kTouchTarget});
    Button& close = makeButton(panel.object(), "Hint Close", "Close", [ref] {
        if (Message* m = ref.get()) m->Dismiss();
    });
    placeAt(close.object(), 200, -130, {360, theme::kTouchTarget});
    scrim.object().setActive(false);
    return hint;
}

}  // namespace stagehand
