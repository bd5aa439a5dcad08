// Shader sources of the OpenGL backend. Any thread.
#include "backends/opengl/gl_shaders.h"

namespace stagehand {
namespace {

const char* header(GlFlavor flavor) {
    return flavor == GlFlavor::Es3 ? "#version 300 es\nprecision highp float;\n"
                                   : "#version 330 core\n";
}

constexpr const char* kVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragmentBody = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform int uTextureMode;
uniform vec4 uTint;
uniform vec4 uEmission;
out vec4 fragColor;
void main() {
    vec4 sampled = vec4(1.0);
    if (uTextureMode == 1) sampled = texture(uTexture, vUv);
    else if (uTextureMode == 2) sampled = vec4(1.0, 1.0, 1.0, texture(uTexture, vUv).r);
    vec4 c = vColor * uTint * sampled;
    c.rgb += uEmission.rgb;
    fragColor = c;
}
)";

}  // namespace

std::string vertexShaderSource(GlFlavor flavor) {
    return std::string(header(flavor)) + kVertexBody;
}

std::string fragmentShaderSource(GlFlavor flavor) {
    return std::string(header(flavor)) + kFragmentBody;
}

}  // namespace stagehand
