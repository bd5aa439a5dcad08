// Copying text to the system's clipboard. Main thread.
#include "engine/platform/clipboard.h"

#include "engine/core/log.h"
#include "engine/platform/system_slot.h"

namespace stagehand::platform {

std::unique_ptr<Clipboard> useClipboard(std::unique_ptr<Clipboard> clipboard) {
    return replaceInSlot(std::move(clipboard));
}

bool copyToClipboard(const std::string& text) {
    Clipboard* clipboard = systemSlot<Clipboard>().get();
    if (!clipboard) {
        log::info("There is no clipboard to copy '" + text + "' to; nothing was copied");
        return false;
    }
    return clipboard->copyText(text);
}

}  // namespace stagehand::platform
