// Turning the system's text entry on and off. Main thread.
#include "engine/platform/text_entry.h"

#include "engine/platform/system_slot.h"

namespace stagehand::platform {
namespace {

bool& active() {
    static bool on = false;
    return on;
}

}  // namespace

std::unique_ptr<TextEntryKeyboard> useTextEntryKeyboard(
    std::unique_ptr<TextEntryKeyboard> keyboard) {
    return replaceInSlot(std::move(keyboard));
}

void startTextEntry(const Rect& area) {
    active() = true;
    if (TextEntryKeyboard* keyboard = systemSlot<TextEntryKeyboard>().get()) keyboard->start(area);
}

void stopTextEntry() {
    if (!active()) return;
    active() = false;
    if (TextEntryKeyboard* keyboard = systemSlot<TextEntryKeyboard>().get()) keyboard->stop();
}

bool textEntryActive() {
    return active();
}

}  // namespace stagehand::platform
