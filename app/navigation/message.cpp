// The hint box.
#include "app/navigation/message.h"

#include "engine/core/scene_object.h"

namespace stagehand {

void Message::Show(const std::string& message, std::function<void()> action) {
    a = std::move(action);
    if (TextLabel* t = messageText.get()) t->text = message;
    if (SceneObject* p = messagePanel.get()) p->setActive(true);
}

void Message::Close() {
    if (SceneObject* p = messagePanel.get()) p->setActive(false);
    // Run a copy: the action may show the next hint, which replaces `a` (and would free the
    // captures of the action still running).
    if (std::function<void()> action = a) action();
}

void Message::Dismiss() {
    if (SceneObject* p = messagePanel.get()) p->setActive(false);
}

}  // namespace stagehand
