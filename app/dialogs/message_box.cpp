// Message box construction and closing.
#include "app/dialogs/message_box.h"

#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace stagehand {
namespace {

// Builds a message box from its template, gives it one button per answer in the chosen set and
// reports the answer when the box closes. Show spawns the box, stores the callback, then sets up
// the buttons and the texts. Control returns through closeWith, whose actions write the answer
// into the box and call Close, and Close hands it to the callback.
struct ButtonSpec {
    const char* label;
    DialogResult result;
};

// The order matters: the first entry goes to the template button itself and the others become
// copies of it. For YesNoCancel the template turns into Yes, and No and Cancel are cloned.
std::vector<ButtonSpec> buttonsOf(MessageBoxButtons set) {
    using R = DialogResult;
    switch (set) {
        case MessageBoxButtons::OK:
            return {{"OK", R::OK}};
        case MessageBoxButtons::OKCancel:
            return {{"OK", R::OK}, {"Cancel", R::Cancel}};
        case MessageBoxButtons::YesNo:
            return {{"Yes", R::Yes}, {"No", R::No}};
        case MessageBoxButtons::YesNoCancel:
            return {{"Yes", R::Yes}, {"No", R::No}, {"Cancel", R::Cancel}};
        case MessageBoxButtons::RetryCancel:
            return {{"Retry", R::Retry}, {"Cancel", R::Cancel}};
        case MessageBoxButtons::AbortRetryIgnore:
            return {{"Abort", R::Abort}, {"Retry", R::Retry}, {"Ignore", R::Ignore}};
    }
    return {};
}

// Calling an empty std::function throws, so a cleared hook leaves the label as it is.
std::string localized(const std::string& label) {
    return MessageBox::Localize ? MessageBox::Localize(label) : label;
}

}  // namespace

MessageBox* MessageBox::Show(World& world, const std::optional<std::string>& message,
                             const std::optional<std::string>& title, FinishedCallback onFinished,
                             MessageBoxButtons buttons) {
    MessageBox* box = spawnBox<MessageBox>(world, PrefabResourceName, "MessageBox");
    // spawnBox has already logged the failure and removed any instance; the callback is dropped
    // without being called.
    if (!box) return nullptr;
    box->onFinish = std::move(onFinished);
    box->SetUpButtons(buttons);
    box->SetText(message, title);
    return box;
}

UiAction MessageBox::closeWith(DialogResult r) {
    return [self = Ref<MessageBox>(this), r] {
        // The Ref is resolved at press time, so a press that finds no box does nothing.
        if (MessageBox* box = self.get()) {
            // The answer must be stored before Close, which reads it for the callback.
            box->result = r;
            box->Close();
        }
    };
}

void MessageBox::SetUpButtons(MessageBoxButtons buttons) {
    ButtonWidget* first = Button.get();
    if (!first) return;
    const std::vector<ButtonSpec> specs = buttonsOf(buttons);
    // Any other value: the template button is the only way out; it closes with Cancel.
    if (specs.empty()) {
        keepTemplateButtonAsClose(closeWith(DialogResult::Cancel));
        return;
    }
    // Starts at 1 because entry 0 belongs to the template button, handled below.
    for (std::size_t i = 1; i < specs.size(); ++i)
        CreateButton(*first, localized(specs[i].label), specs[i].result);
    if (TextLabel* label = buttonLabel(first->object())) label->text = localized(specs[0].label);
    first->clearPressActions();
    first->addPressAction(closeWith(specs[0].result));
}

SceneObject& MessageBox::CreateButton(const ButtonWidget& buttonToClone, const std::string& label,
                                      DialogResult target) {
    return cloneButton(buttonToClone, label, {closeWith(target)});
}

void MessageBox::Close() {
    // Runs while the box still exists; the base call then destroys it, so the order cannot be
    // swapped.
    if (onFinish) onFinish(result);
    ModalBox::Close();
}

}  // namespace stagehand
