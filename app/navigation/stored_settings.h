// The app's key-value settings kept between runs (the settings store in the user's configuration
// folder). Process-wide, main thread only; made on first use.
#pragma once

#include <filesystem>

#include "engine/core/settings_store.h"

namespace stagehand {

SettingsStore& storedSettings();
// Uses another file from now on (tests); the next storedSettings() reads it.
void useStoredSettingsFile(std::filesystem::path file);

// The web page of the printed book that the app accompanies: the setting "BookPageAddress";
// empty while none is configured (the main menu then shows no book button).
std::string bookPageAddress();

}  // namespace stagehand
