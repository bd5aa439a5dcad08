// The SDL2 window and its GL context. Headless runs use SDL's offscreen driver, whose EGL surface
// keeps the size it was made with; a change of size there makes a new window of the new size
// and moves the same GL context onto it. Main thread only.
#include "backends/sdl2/video/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "backends/sdl2/video/window_fit.h"
#include "engine/core/log.h"

namespace stagehand {

struct SdlWindow::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    void (*finish)() = nullptr;  // glFinish, headless only
    Uint32 flags = 0;
    std::string title;

    ~Handles() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

namespace {

// samples above 1: a multisampled surface.
void requestContext(GlFlavor flavor, int samples = 0) {
    SDL_GL_ResetAttributes();
    if (flavor == GlFlavor::Es3) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    if (samples > 1) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    }
}

// SDL's video and its GL library start with the first window and stay loaded until the process
// ends. SDL would otherwise unload the GL driver with the last window and load it again for the
// next one: about 90 ms with Mesa each time, which also keeps allocations that only the unloaded
// driver could free.
bool startVideo(GlFlavor firstFlavor, std::string* error) {
    static bool started = false;
    if (started) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("SDL video did not start: ") + SDL_GetError();
        return false;
    }
    requestContext(firstFlavor);
    if (SDL_GL_LoadLibrary(nullptr) != 0)
        log::warning(std::string("SDL could not load the GL library ahead: ") + SDL_GetError());
    started = true;
    return true;
}

// The size asked, shrunk into the usable area of the display (by index) where it does not fit.
PixelSize fittedToDisplay(int display, PixelSize asked) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(std::max(display, 0), &usable) != 0) return asked;
    const PixelSize size = fitWindowToDisplay(asked, {usable.w, usable.h});
    if (!(size == asked))
        log::info("Window: " + std::to_string(asked.width) + " x " + std::to_string(asked.height) +
                  " does not fit the display's usable " + std::to_string(usable.w) + " x " +
                  std::to_string(usable.h) + ": " + std::to_string(size.width) + " x " +
                  std::to_string(size.height) + " instead");
    return size;
}

const char* flavorName(GlFlavor flavor) {
    return flavor == GlFlavor::Es3 ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string* error) {
    // Headless runs need no display; a driver named in the environment still wins.
    if (options.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!startVideo(options.glFlavor.value_or(GlFlavor::Es3), error)) return nullptr;
    auto handles = std::make_unique<Handles>();
    handles->title = options.title;
    handles->flags =
        SDL_WINDOW_OPENGL |
        (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (options.resizable && !options.headless) handles->flags |= SDL_WINDOW_RESIZABLE;
    // A shown window is never larger than the display's usable area.
    const PixelSize size = options.headless ? PixelSize{options.width, options.height}
                                            : fittedToDisplay(0, {options.width, options.height});
    std::string reasons;
    // A shown window asks for a multisampled surface first, then for a plain one (headless, the
    // offscreen surface gets none; the GL backend multisamples on its own there).
    const int surfaceSamples = options.headless || options.samples < 2 ? 0 : options.samples;
    struct Attempt {
        GlFlavor flavor;
        int samples;
    };
    std::vector<Attempt> attempts;
    for (GlFlavor flavor : {GlFlavor::Es3, GlFlavor::Core33}) {
        if (options.glFlavor && *options.glFlavor != flavor) continue;
        if (surfaceSamples > 1) attempts.push_back({flavor, surfaceSamples});
        attempts.push_back({flavor, 0});
    }
    for (const auto [flavor, samples] : attempts) {
        requestContext(flavor, samples);
        SDL_Window* window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.width, size.height, handles->flags);
        if (!window) {
            reasons += std::string(flavorName(flavor)) + ": window: " + SDL_GetError() + "; ";
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            reasons += std::string(flavorName(flavor)) + ": context: " + SDL_GetError() + "; ";
            SDL_DestroyWindow(window);
            continue;
        }
        SDL_GL_MakeCurrent(window, context);
        SDL_GL_SetSwapInterval(options.vsync && !options.headless ? 1 : 0);
        int gotSamples = 0;
        if (samples > 1 && SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &gotSamples) != 0)
            gotSamples = 0;
        handles->window = window;
        handles->context = context;
        if (options.headless)
            handles->finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        log::info(std::string("Window: ") + std::to_string(size.width) + " x " +
                  std::to_string(size.height) + ", " + flavorName(flavor) + " on the " +
                  SDL_GetCurrentVideoDriver() + " video driver" +
                  (gotSamples > 1 ? ", " + std::to_string(gotSamples) + " samples a pixel" : ""));
        return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(handles), options.headless,
                                                        flavor, gotSamples > 1 ? gotSamples : 0));
    }
    if (error) *error = "No OpenGL context could be made (" + reasons + ")";
    return nullptr;
}

SdlWindow::SdlWindow(std::unique_ptr<Handles> handles, bool headless, GlFlavor flavor, int samples)
    : handles_(std::move(handles)), headless_(headless), flavor_(flavor), samples_(samples) {}

SdlWindow::~SdlWindow() = default;

PixelSize SdlWindow::size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
    return {w, h};
}

void SdlWindow::present() {
    // Offscreen, a swap hands nothing to a display, so nothing waits for the driver: it would
    // keep queuing frames (and every buffer upload they hold) without bound. Waiting here for the
    // frame to finish keeps a headless run's memory flat.
    if (handles_->finish) handles_->finish();
    SDL_GL_SwapWindow(handles_->window);
}

void SdlWindow::setSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::warning("Window: size " + std::to_string(width) + " x " + std::to_string(height) +
                     " refused");
        return;
    }
    if (!headless_) {
        const PixelSize size =
            fittedToDisplay(SDL_GetWindowDisplayIndex(handles_->window), {width, height});
        SDL_SetWindowSize(handles_->window, size.width, size.height);
        return;
    }
    SDL_Window* resized = SDL_CreateWindow(handles_->title.c_str(), SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, width, height, handles_->flags);
    if (!resized || SDL_GL_MakeCurrent(resized, handles_->context) != 0) {
        log::error(std::string("Window: could not change the offscreen size: ") + SDL_GetError());
        if (resized) SDL_DestroyWindow(resized);
        SDL_GL_MakeCurrent(handles_->window, handles_->context);
        return;
    }
    SDL_DestroyWindow(handles_->window);
    handles_->window = resized;
}

void SdlWindow::swapOrientation() {
    int w = 0, h = 0;
    SDL_GetWindowSize(handles_->window, &w, &h);
    setSize(h, w);
}

std::uint32_t SdlWindow::windowId() const {
    return SDL_GetWindowID(handles_->window);
}

void* SdlWindow::procAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

std::optional<GlDisplay> openGlDisplay(const WindowOptions& options, std::string* error) {
    GlDisplay display;
    display.window = SdlWindow::open(options, error);
    if (!display.window) return std::nullopt;
    // The backend multisamples on its own only where the surface does not.
    const int backendSamples = display.window->samples() > 1 ? 0 : options.samples;
    display.backend =
        createGlBackend(&SdlWindow::procAddress, display.window->flavor(), error, backendSamples);
    if (!display.backend) return std::nullopt;
    return display;
}

}  // namespace stagehand
