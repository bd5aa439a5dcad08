// Opens this app's page in the system settings (where the user grants the microphone). A phone
// build hands this to its system bridge; on a desktop there is no such page, and the log says so.
// Main thread only.
#pragma once

namespace stagehand::platform {

// Returns whether a page was opened.
bool openAppSettingsPage();

}  // namespace stagehand::platform
