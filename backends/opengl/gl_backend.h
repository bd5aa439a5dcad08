// The OpenGL render backend: OpenGL ES 3.0 shaders, or desktop OpenGL 3.3 core where ES is
// missing. Functions are loaded through a procedure-address function the caller supplies (SDL's
// or EGL's). Main thread only, with the backend's GL context current for its whole life; the
// backend owns its GL objects and frees them when destroyed (the context must still exist).
#pragma once

#include <memory>
#include <string>

#include "engine/render/render_backend.h"

namespace stagehand {

enum class GlFlavor { Es3, Core33 };

using GlProcLoader = void* (*)(const char* name);

// None, and the reason in error, when a function is missing or a shader does not build.
// multisamples above 1: the backend draws into a multisampled framebuffer of its own (smooth
// edges on a surface that has no samples of its own) and resolves it into the surface at the end
// of each frame and before a read-back; 0 or 1: it draws straight into the surface.
std::unique_ptr<RenderBackend> createGlBackend(GlProcLoader loader, GlFlavor flavor,
                                               std::string* error, int multisamples = 0);

}  // namespace stagehand
