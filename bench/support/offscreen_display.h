// For benchmarks that draw through OpenGL: opens a headless window on SDL's offscreen driver, or
// marks the benchmark skipped with the reason. Main thread.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "backends/sdl2/video/sdl_window.h"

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

}  // namespace stagehand
