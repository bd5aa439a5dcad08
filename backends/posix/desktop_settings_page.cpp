// The app's settings page: none on a desktop system.
#include "backends/posix/desktop_settings_page.h"

#include "engine/core/log.h"

namespace stagehand::posix {

bool DesktopSettingsPage::open() {
    log::info(
        "There is no system settings page for Stagehand here; on a desktop, allow the "
        "microphone in the system's sound or privacy settings");
    return false;
}

}  // namespace stagehand::posix
