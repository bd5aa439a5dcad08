// Hands the request for the app's settings page to the system's backend. Main thread.
#include "engine/platform/app_settings_page.h"

#include "engine/core/log.h"
#include "engine/platform/system_slot.h"

namespace stagehand::platform {

std::unique_ptr<AppSettingsPage> useAppSettingsPage(std::unique_ptr<AppSettingsPage> page) {
    return replaceInSlot(std::move(page));
}

bool openAppSettingsPage() {
    if (!systemSlot<AppSettingsPage>()) {
        log::info("This system has no settings page for Stagehand; nothing is opened");
        return false;
    }
    return systemSlot<AppSettingsPage>()->open();
}

}  // namespace stagehand::platform
