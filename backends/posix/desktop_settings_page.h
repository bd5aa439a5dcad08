// The app-settings page of a desktop system: there is none, so opening it says where the
// microphone is allowed instead. Main thread only.
#pragma once

#include "engine/platform/app_settings_page.h"

namespace stagehand::posix {

class DesktopSettingsPage : public platform::AppSettingsPage {
  public:
    bool open() override;
};

}  // namespace stagehand::posix
