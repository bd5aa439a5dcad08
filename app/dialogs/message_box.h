// The modal message box: an optional title and message and a standard set of buttons, built
// from the template at PrefabResourceName; a button press sets `result`, calls `onFinish` and
// destroys the box. Main thread only; each box belongs to the current scene.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/dialogs/dialog_result.h"
#include "app/dialogs/modal_box.h"

namespace stagehand {

class MessageBox : public ModalBox {
    STAGEHAND_COMPONENT(MessageBox)

  public:
    using FinishedCallback = std::function<void(DialogResult)>;

    // Process-wide: the template of the next box, the label translation hook and whether title
    // and message pass through it too.
    static inline std::string PrefabResourceName = "Message Box";
    static inline std::function<std::string(const std::string&)> Localize =
        [](const std::string& s) { return s; };
    static inline bool LocalizeTitleAndMessage = false;

    DialogResult result = DialogResult::Yes;
    FinishedCallback onFinish;

    // Builds and shows a box now in the current scene; null (and a log line) when the template
    // cannot be made.
    static MessageBox* Show(World& world, const std::optional<std::string>& message,
                            const std::optional<std::string>& title, FinishedCallback onFinished,
                            MessageBoxButtons buttons);
    static MessageBox* Show(World& world, const std::optional<std::string>& message,
                            FinishedCallback onFinished, MessageBoxButtons buttons) {
        return Show(world, message, std::nullopt, std::move(onFinished), buttons);
    }

    void SetUpButtons(MessageBoxButtons buttons);
    SceneObject& CreateButton(const ButtonWidget& buttonToClone, const std::string& label,
                              DialogResult target);
    void Close() override;

  private:
    UiAction closeWith(DialogResult r);
};

}  // namespace stagehand
