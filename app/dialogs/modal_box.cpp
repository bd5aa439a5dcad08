// Modal box texts, button copies and the one-time sizing.
#include "app/dialogs/modal_box.h"

#include "app/dialogs/message_box.h"
#include "engine/core/world.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"

namespace stagehand {

// Fills or removes a modal box's texts, copies its template button and sizes the box once. SetText
// records the buttons' parent, which the first tick walks to set button heights, so texts and
// buttons should be in place before that tick; later changes are not measured again. Labels are
// found through buttonLabel, which searches an object's children in order and takes the first
// match.
TextLabel* buttonLabel(const SceneObject& buttonObject) {
    for (const auto& child : buttonObject.children())
        if (TextLabel* l = child->findInChildren<TextLabel>(true)) return l;
    return nullptr;
}

void ModalBox::fillOrRemove(Ref<RichTextLabel>& element, const std::optional<std::string>& text,
                            Ref<SceneObject>* frame) {
    RichTextLabel* label = element.get();
    if (!label) return;
    if (!text || text->empty()) {
        // Remove the frame too, or it would leave a gap in the panel.
        SceneObject* frameObject = frame ? frame->get() : nullptr;
        // Without a frame, as for the title, just the label's own object goes. The label pointer
        // must not be used after this; resetting the Ref makes later steps skip the element.
        world().destroyNow(frameObject ? *frameObject : label->object());
        element.reset();
        if (frame) frame->reset();
        return;
    }
    // Titles and messages of every box follow the message box's localisation rule.
    const bool localize = MessageBox::LocalizeTitleAndMessage && MessageBox::Localize;
    label->text = localize ? MessageBox::Localize(*text) : *text;
}

void ModalBox::SetText(const std::optional<std::string>& message,
                       const std::optional<std::string>& title) {
    if (ButtonWidget* b = Button.get()) buttonParent = b->object().parent();
    fillOrRemove(Title, title, nullptr);
    fillOrRemove(Message, message, &MessageView);
}

void ModalBox::Close() {
    // This destroys the object that owns this component, so no member may be touched afterwards.
    world().destroyNow(object());
}

void ModalBox::keepTemplateButtonAsClose(UiAction close) {
    ButtonWidget* b = Button.get();
    if (!b) return;
    if (TextLabel* label = buttonLabel(b->object())) label->text = "Close";
    b->clearPressActions();
    b->addPressAction(std::move(close));
}

SceneObject& ModalBox::cloneButton(const ButtonWidget& buttonToClone, const std::string& label,
                                   std::vector<UiAction> actions) {
    const SceneObject& original = buttonToClone.object();
    World& w = original.world();
    SceneObject& copy = w.copyTree(original, original.parent(), false);
    if (TextLabel* text = buttonLabel(copy)) text->text = label;
    if (ButtonWidget* b = copy.find<ButtonWidget>()) {
        // Drops whatever actions the copy starts with, so it runs just the ones passed in.
        b->clearPressActions();
        for (auto& a : actions) b->addPressAction(std::move(a));
    }
    return copy;
}

void ModalBox::onTick() {
    if (isSetup) return;
    isSetup = true;
    auto fitHeight = [](Label* label) {
        // Null when SetText removed the element for lack of text.
        if (!label) return;
        LayoutSize* size = label->object().find<LayoutSize>();
        // Texts get a LayoutSize if they have none, whereas the buttons below are sized just where
        // one is already present.
        if (!size) size = &label->object().add<LayoutSize>();
        size->minHeight = label->preferredHeight();
    };
    fitHeight(Title.get());
    fitHeight(Message.get());
    if (SceneObject* parent = buttonParent.get()) {
        for (const auto& child : parent->children()) {
            TextLabel* label = buttonLabel(*child);
            LayoutSize* size = child->find<LayoutSize>();
            // Leaves 10 units around the text: a label 40 high gives a button at least 50 high.
            if (label && size) size->minHeight = label->preferredHeight() + 10;
        }
    }
    // Comes last because the layout's preferred height depends on the minimum heights set above.
    if (UiRect* panel = Panel.get()) {
        if (auto* layout = panel->object().find<VerticalLayout>())
            panel->setLength(1, layout->preferredHeight());
    }
}

}  // namespace stagehand
