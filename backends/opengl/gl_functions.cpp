// Loading the GL function table by name. Main thread, with a GL context current.
#include "backends/opengl/gl_functions.h"

namespace stagehand {

bool GlFunctions::load(GlProcLoader loader, std::string* error) {
    std::string missing;
    // The loader returns an untyped address; each is given its function type here.
#define STAGEHAND_GL_LOAD(type, name)                                     \
    name = reinterpret_cast<type>(loader ? loader("gl" #name) : nullptr); \
    if (!name) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
    STAGEHAND_GL_FUNCTIONS(STAGEHAND_GL_LOAD)
#undef STAGEHAND_GL_LOAD
    if (missing.empty()) return true;
    if (error) *error = "OpenGL functions not found: " + missing;
    return false;
}

}  // namespace stagehand
