// The app runner: opens the window (or the offscreen surface), installs the services in frame
// order (platform, input, audio, UI, rendering), registers the scenes, opens the first one and
// runs the frame loop until the app quits, the frame limit is reached or the script ends. Main
// thread only. The runner owns the world and the display; the world owns the services.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "desktop/app_options.h"
#include "desktop/script/script_driver.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_event.h"

namespace stagehand {

class Input;
class Platform;
class RenderService;
class SdlWindow;

class AppRunner {
  public:
    explicit AppRunner(AppOptions options);
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    // Runs the app; returns the process's exit status: 0 when the app quits, the frame limit is
    // reached or the script finishes; 1 when a script expectation fails or the app cannot start;
    // 2 when the script cannot be read or has lines that cannot be read.
    int run();

  private:
    bool start();
    // Whether a window can be seen: a display server to reach, or a video driver chosen by hand.
    static bool windowSystemReachable();
    bool openDisplay();
    void installServices();
    bool readScript();
    void startScript();
    void installAudio();
    void frame(float seconds);
    void pace(std::chrono::steady_clock::time_point frameStart);
    void handleWindowEvent(const InputEvent& e);

    AppOptions options_;
    LogCapture runLog_;  // every line of the run, for expect-log
    int logSink_ = 0;
    std::unique_ptr<World> world_;
    SdlWindow* window_ = nullptr;  // owned by the render service
    Platform* platform_ = nullptr;
    Input* input_ = nullptr;
    RenderService* render_ = nullptr;
    std::unique_ptr<ScriptRecorder> recorder_;
    std::optional<Script> script_;  // read before start, handed to the driver once it can run
    std::unique_ptr<ScriptDriver> driver_;
    int screenshots_ = 0;
};

}  // namespace stagehand
