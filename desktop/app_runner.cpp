// The app runner: start-up, the frame loop and shut-down. Main thread only.
#include "desktop/app_runner.h"

#include "desktop/audio_recorder.h"
#include "desktop/backends/audio_startup.h"
#include "desktop/backends/system_services.h"
#include "desktop/resource_folder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/common/app_session.h"
#include "backends/bullet/bullet_physics.h"
#include "backends/sdl2/input/sdl_clipboard.h"
#include "backends/sdl2/input/sdl_event_source.h"
#include "backends/sdl2/input/sdl_text_entry.h"
#include "backends/sdl2/input/sdl_vibrator.h"
#include "backends/sdl2/video/sdl_window.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/platform/text_entry.h"
#include "engine/render/render_service.h"
#include "engine/resources/resources.h"
#include "engine/ui/ui_system.h"
#include "scenes/scene_list.h"

namespace stagehand {
namespace {

constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;

}  // namespace

AppRunner::AppRunner(AppOptions options) : options_(std::move(options)) {}

AppRunner::~AppRunner() {
    // Scenes and services go before the log file they may still write to.
    driver_.reset();
    world_.reset();
    if (logSink_) log::removeSink(logSink_);
}

bool AppRunner::windowSystemReachable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // A video driver chosen by hand is taken as it is.
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

bool AppRunner::openDisplay() {
    WindowOptions w;
    w.width = options_.width;
    w.height = options_.height;
    w.headless = options_.headless;
    w.samples = options_.samples >= 0 ? options_.samples : (options_.headless ? 0 : 4);
    std::string error;
    auto display = openGlDisplay(w, &error);
    if (!display) {
        log::error("Cannot open the display: " + error);
        return false;
    }
    window_ = display->window.get();
    // A desktop window may have opened smaller than asked, to fit the display.
    if (platform_) platform_->setScreenSize(window_->size().width, window_->size().height);
    render_ = &world_->addService(
        std::make_unique<RenderService>(std::move(display->window), std::move(display->backend)));
    return true;
}

void AppRunner::handleWindowEvent(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::WindowClosed) {
        log::info("Window closed");
        world_->quit(0);
    } else if (e.kind == InputEvent::Kind::WindowResized && platform_) {
        platform_->setScreenSize(e.width, e.height);
    }
}

void AppRunner::installServices() {
    // Each service runs in its slot of the frame (frame_phases.h), whatever the order here.
    platform_ = &world_->addService(
        std::make_unique<Platform>(options_.device, options_.width, options_.height));
    // A window of the size asked keeps it (a screen of the other orientation is boxed in it);
    // the default window turns with the screen.
    if (!options_.sizeAsked)
        platform_->setResizeRequest([this](int w, int h) {
            if (window_) window_->setSize(w, h);
        });
    input_ = &world_->addService(std::make_unique<Input>());
    input_->addSource(std::make_unique<SdlEventSource>([this](int& w, int& h) {
        const PixelSize s = window_ ? window_->size() : PixelSize{options_.width, options_.height};
        w = s.width;
        h = s.height;
    }));
    input_->setWindowEventHandler([this](const InputEvent& e) { handleWindowEvent(e); });
    installAudio();
    world_->addService<PhysicsEngine>(std::make_unique<bullet::BulletPhysics>());
    world_->addService(std::make_unique<UiSystem>());
}

void AppRunner::installAudio() {
    // Headless runs play into the offline device, which the frame loop drives sample-exactly.
    std::vector<std::string_view> args;
    if (options_.headless) args.push_back("--audio=offline");
    for (const std::string& a : options_.audioArguments) args.push_back(a);
    AudioSystem& audio = startAudio(*world_, parseAudioOptions(args));
    recorder_ = std::make_unique<AudioRecorder>(audio);
}

bool AppRunner::readScript() {
    if (options_.script.empty()) return true;
    std::vector<std::string> errors;
    script_ = stagehand::loadScript(options_.script, &errors);
    for (const std::string& e : errors)
        std::fprintf(stderr, "script %s: %s\n", options_.script.string().c_str(), e.c_str());
    return script_.has_value();
}

void AppRunner::startScript() {
    if (!script_) return;
    ScriptEnvironment env{*world_,  *input_,         options_.outDir, render_,
                          &runLog_, recorder_.get(), options_.device};
    driver_ = std::make_unique<ScriptDriver>(std::move(*script_), env);
    script_.reset();
}

bool AppRunner::start() {
    if (!options_.logFile.empty()) {
        std::string error;
        logSink_ = log::addFileSink(options_.logFile, &error);
        if (!logSink_) {
            log::error("Cannot write the log file " + options_.logFile.string() + ": " + error);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.outDir, ec);
    if (ec) {
        log::error("Cannot make the output folder " + options_.outDir.string() + ": " +
                   ec.message());
        return false;
    }
    const auto resourceFolder = findResourceFolder(options_.resourceDir, runningBinary());
    if (!resourceFolder) return false;
    resources::setRoot(*resourceFolder);
    log::info("Resources from " + resourceFolder->string());
    useDesktopSystemServices();

    world_ = std::make_unique<World>();
    if (options_.headless) world_->clock().fixedFrameSeconds = kHeadlessFrameSeconds;
    installServices();
    if (!openDisplay()) return false;
    // After the window: SDL's video start turns text input on, which waits for a text field.
    platform::useTextEntryKeyboard(std::make_unique<sdl2::SdlTextEntry>());
    platform::useVibrator(std::make_unique<sdl2::SdlVibrator>());
    platform::useClipboard(std::make_unique<sdl2::SdlClipboard>());
    startScript();

    AppSession::of(*world_).showFrameRate = options_.showFrameRate;
    registerScenes(*world_);
    if (!world_->scenes().loadNow(options_.scene.empty() ? firstSceneName()
                                                         : options_.scene.c_str()))
        return false;
    log::info(std::string("Running ") + (options_.headless ? "headless" : "in a window") + " at " +
              std::to_string(window_->size().width) + "x" + std::to_string(window_->size().height) +
              " as a " + deviceTypeName(options_.device) + " device");
    return true;
}

void AppRunner::frame(float seconds) {
    if (driver_) driver_->beforeFrame();
    world_->step(seconds);
    if (input_ && render_ && input_->keyWentDown(Key::F12)) {
        const auto file =
            options_.outDir / ("screenshot-" + std::to_string(++screenshots_) + ".png");
        render_->requestScreenshot(file);
        log::info("Screenshot of the next frame goes to " + file.string());
    }
}

void AppRunner::pace(std::chrono::steady_clock::time_point frameStart) {
    const int rate = world_->clock().targetFrameRate;
    if (options_.headless || rate <= 0) return;
    std::this_thread::sleep_until(frameStart + std::chrono::microseconds(1'000'000 / rate));
}

int AppRunner::run() {
    if (options_.help) {
        std::fputs(appUsage(), stdout);
        return 0;
    }
    if (!options_.headless && !windowSystemReachable()) {
        // Without this the video library falls back to drawing offscreen: a window nobody sees.
        log::error(
            "No display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); run with "
            "--headless to render offscreen");
        return 2;
    }
    // A script that cannot be read is a usage error, found before anything opens.
    if (!readScript()) return 2;
    if (!start()) return 1;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (int frames = 0; !world_->quitRequested();) {
        const auto now = Clock::now();
        // A windowed frame lasts as long as the last one took; headless frames are fixed.
        frame(std::chrono::duration<float>(now - last).count());
        last = now;
        if (driver_ && driver_->failed()) {
            log::error(driver_->failure());
            return 1;
        }
        if (driver_ && driver_->finished()) return 0;
        if (options_.frames > 0 && ++frames >= options_.frames) {
            if (driver_) log::warning("The frame limit ended the run before the script did");
            return 0;
        }
        pace(now);
    }
    return world_->exitCode();
}

}  // namespace stagehand
