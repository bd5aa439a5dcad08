// Opens this app's page in the system settings (where the user grants the microphone). The
// system's page (a backend, chosen by the app at start) does the opening; a desktop has none and
// its backend logs so. Main thread only; the page in use is process-wide and owned here.
#pragma once

#include <memory>

namespace stagehand::platform {

// What a system provides to show the app's settings. Implementations live under backends/.
class AppSettingsPage {
  public:
    virtual ~AppSettingsPage() = default;
    // Returns whether a page was opened.
    virtual bool open() = 0;
};

// Opens the page with the backend in use; without one, a log line and false.
bool openAppSettingsPage();

// The page in use from now on (null: none). Returns the one it replaces.
std::unique_ptr<AppSettingsPage> useAppSettingsPage(std::unique_ptr<AppSettingsPage> page);

}  // namespace stagehand::platform
