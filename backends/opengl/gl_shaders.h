// The backend's one shader program: vertex colour times tint times an optional texture (colour,
// or coverage read as alpha), plus emission. Sources for OpenGL ES 3.0 and desktop OpenGL 3.3
// core differ only in their first lines. Any thread; constant strings.
#pragma once

#include <string>

#include "backends/opengl/gl_backend.h"

namespace stagehand {

// Attribute locations the vertex layout binds.
inline constexpr unsigned kPositionAttribute = 0;
inline constexpr unsigned kColorAttribute = 1;
inline constexpr unsigned kUvAttribute = 2;

// Values of the uTextureMode uniform.
inline constexpr int kUntextured = 0;
inline constexpr int kColorTexture = 1;
inline constexpr int kCoverageTexture = 2;

std::string vertexShaderSource(GlFlavor flavor);
std::string fragmentShaderSource(GlFlavor flavor);

}  // namespace stagehand
