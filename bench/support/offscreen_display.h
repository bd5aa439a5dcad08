// For benchmarks that draw through OpenGL: opens a headless window on SDL's offscreen driver, or
// marks the benchmark skipped with the reason, and times whole frames drawn into it. Main thread.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "backends/sdl2/video/sdl_window.h"
#include "engine/render/draw_context.h"

namespace stagehand {

inline std::optional<GlDisplay> openOffscreenDisplay(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowOptions options;
    options.headless = true;
    std::string error;
    std::optional<GlDisplay> display = openGlDisplay(options, &error);
    if (!display) state.SkipWithError(error.c_str());
    return display;
}

// Times frames of `draw(context)` through the display: begin, clear, draw, end, present. The
// backend goes before its context goes with the window.
template <class Draw>
void timeOffscreenFrames(benchmark::State& state, GlDisplay& display, const Mat4& viewProjection,
                         Draw draw) {
    {
        DrawContext context(*display.backend);
        DrawContext::Scope scope(context);
        const PixelSize size = display.window->size();
        for (auto _ : state) {
            display.backend->beginFrame(size);
            display.backend->setViewport({0, 0, size.width, size.height});
            display.backend->clear(Color::black(), true);
            context.reset();
            context.setViewProjection(viewProjection);
            draw(context);
            display.backend->endFrame();
            display.window->present();
        }
        context.flush();
    }
    display.backend.reset();
}

}  // namespace stagehand
