// Puts the desktop's backends behind the platform's service contracts. Main thread.
#include "desktop/backends/system_services.h"

#include "backends/mqtt/mosquitto_link.h"
#include "backends/posix/desktop_settings_page.h"
#include "backends/posix/program_folder_opener.h"
#include "backends/posix/program_web_opener.h"

namespace stagehand {

void useDesktopSystemServices() {
    platform::useWebAddressOpener(std::make_unique<posix::ProgramWebOpener>());
    platform::useAppSettingsPage(std::make_unique<posix::DesktopSettingsPage>());
    platform::useFolderOpener(std::make_unique<posix::ProgramFolderOpener>());
    platform::useMessageLinkMaker([] { return std::make_unique<mqtt::MosquittoLink>(); });
}

}  // namespace stagehand
