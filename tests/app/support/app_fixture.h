// Test fixture for app components: a world with the platform (desktop, 1080 x 1920), input and
// UI services, the shell's scenes and templates registered, the real resources, the design's
// process-wide records at their start values and the stored settings and usage log pointed at
// fresh temporary places. Main thread only.
#pragma once

#include <filesystem>

#include "app/navigation/stored_settings.h"
#include "design_records.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/usage_log.h"
#include "engine/ui/ui_system.h"
#include "scenes/shell/shell_scenes.h"
#include "temp_folder.h"
#include "world_fixture.h"

namespace stagehand::testing {

class AppTest : public WorldTest {
  protected:
    AppTest() {
        resetDesignRecords();
        useStoredSettingsFile(dir_ / "settings.json");
        platform::UsageLog::instance().reset();
        platform::UsageLog::instance().setPath(dir_ / "usage.jsonl");
        platform = &world.addService(std::make_unique<Platform>(DeviceType::Desktop, 1080, 1920));
        input = &world.addService(std::make_unique<Input>());
        world.addService(std::make_unique<UiSystem>());
        registerShellScenes(world);
    }
    ~AppTest() override { platform::UsageLog::instance().reset(); }

    void pressKey(Key key) {
        input->push(InputEvent::keyDown(key));
        steps(1);
        input->push(InputEvent::keyUp(key));
        steps(1);
    }
    const std::filesystem::path& dir() const { return dir_.path(); }

    Platform* platform = nullptr;
    Input* input = nullptr;

  private:
    TempFolder dir_{"app"};
    ResourceRoot resources_;
};

}  // namespace stagehand::testing
