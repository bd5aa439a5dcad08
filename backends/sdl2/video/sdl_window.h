// The app's window through SDL2, with an OpenGL context (ES 3.0, else desktop 3.3 core): shown on
// a desktop, or headless through SDL's offscreen video driver with EGL (Mesa's software renderer
// on machines without a GPU). Main thread only. The window owns its GL context; openGlDisplay
// also makes the GL backend, which must be destroyed before the window.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backends/opengl/gl_backend.h"
#include "engine/render/render_backend.h"

namespace stagehand {

struct WindowOptions {
    std::string title = "Stagehand";
    int width = 540;
    int height = 960;
    // Offscreen: sets SDL_VIDEODRIVER=offscreen unless the environment names a driver.
    bool headless = false;
    bool resizable = true;
    bool vsync = true;  // ignored headless
    // Only this kind of context; none: OpenGL ES 3.0, else desktop 3.3 core.
    std::optional<GlFlavor> glFlavor;
    // Samples per pixel for smooth edges; 0 or 1 turns antialiasing off. A window asks the
    // display for a multisampled surface; headless, or where the display has none, the GL
    // backend draws into a multisampled framebuffer of its own.
    int samples = 4;
};

class SdlWindow final : public RenderSurface {
  public:
    // None, and the reason in error, when SDL, the window or every GL context kind fails.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string* error);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    PixelSize size() const override;
    void present() override;

    // Window size in pixels (the drawable size can differ on high-density screens).
    void setSize(int width, int height);
    // Swaps width and height (a turn between portrait and landscape).
    void swapOrientation();
    bool headless() const { return headless_; }
    GlFlavor flavor() const { return flavor_; }
    // Samples per pixel of the surface itself (0: one).
    int samples() const { return samples_; }
    // SDL's window id, as carried by its window events.
    std::uint32_t windowId() const;
    // SDL_GL_GetProcAddress, for createGlBackend.
    static void* procAddress(const char* name);

  private:
    struct Handles;
    SdlWindow(std::unique_ptr<Handles> handles, bool headless, GlFlavor flavor, int samples);
    std::unique_ptr<Handles> handles_;
    bool headless_;
    GlFlavor flavor_;
    int samples_;
};

// A window and the GL backend for it: hand both to RenderService (which keeps the backend's
// lifetime inside the window's).
struct GlDisplay {
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<RenderBackend> backend;
};
std::optional<GlDisplay> openGlDisplay(const WindowOptions& options, std::string* error);

}  // namespace stagehand
