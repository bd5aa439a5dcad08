// The OpenGL render backend: one shader program, one vertex array over a vertex and an index
// buffer streamed as rings, textures uploaded on first use or change, state applied per batch.
// Main thread, with the GL context current.
#include "backends/opengl/gl_backend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <unordered_map>

#include "backends/opengl/gl_functions.h"
#include "backends/opengl/gl_shaders.h"
#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace stagehand {
namespace {

// A buffer object that batches stream through without reallocating it per batch: each batch's
// data goes after the previous one's, written through an unsynchronised mapping of a range no
// draw issued so far reads. When the rest does not hold a batch, the storage is orphaned (the
// driver keeps the old one until its draws are done) and writing starts again at the front; a
// ring that has to start again twice in one frame doubles, so it settles at the size a frame
// needs.
class StreamBuffer {
  public:
    StreamBuffer(const GlFunctions& gl, GLenum target) : gl_(gl), target_(target) {}
    void create() { gl_.GenBuffers(1, &name_); }
    void release() {
        if (name_) gl_.DeleteBuffers(1, &name_);
        name_ = 0;
    }
    GLuint name() const { return name_; }
    void beginFrame() { restartedThisFrame_ = false; }

    // Writes the parts one after the other into the bound buffer; their offset in it.
    std::size_t write(std::initializer_list<std::span<const std::byte>> parts) {
        std::size_t total = 0;
        for (const auto& part : parts) total += part.size();
        std::size_t at = (used_ + kAlignment - 1) / kAlignment * kAlignment;
        if (at + total > capacity_) {
            if (capacity_ < total || restartedThisFrame_) {
                std::size_t grown = std::max(capacity_ * 2, kInitialBytes);
                while (grown < total) grown *= 2;
                capacity_ = grown;
            }
            gl_.BufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
            restartedThisFrame_ = true;
            at = 0;
        }
        used_ = at + total;
        auto* mapped = static_cast<std::byte*>(gl_.MapBufferRange(
            target_, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(total),
            GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT));
        if (mapped) {
            std::size_t offset = 0;
            for (const auto& part : parts) {
                if (!part.empty()) std::memcpy(mapped + offset, part.data(), part.size());
                offset += part.size();
            }
            if (gl_.UnmapBuffer(target_)) return at;
            // The mapping's contents were lost (the driver may do that): write them again.
        }
        std::size_t offset = at;
        for (const auto& part : parts) {
            if (!part.empty())
                gl_.BufferSubData(target_, static_cast<GLintptr>(offset),
                                  static_cast<GLsizeiptr>(part.size()), part.data());
            offset += part.size();
        }
        return at;
    }

  private:
    static constexpr std::size_t kAlignment = 16;
    static constexpr std::size_t kInitialBytes = std::size_t{1} << 18;

    const GlFunctions& gl_;
    GLenum target_;
    GLuint name_ = 0;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    bool restartedThisFrame_ = false;
};

class GlBackend final : public RenderBackend {
  public:
    GlBackend(const GlFunctions& gl, GlFlavor flavor, int multisamples)
        : gl_(gl),
          flavor_(flavor),
          vertices_(gl_, GL_ARRAY_BUFFER),
          indices_(gl_, GL_ELEMENT_ARRAY_BUFFER),
          samples_(multisamples > 1 ? multisamples : 0) {}

    ~GlBackend() override {
        drawTarget_.release(gl_);
        readTarget_.release(gl_);
        for (const auto& [id, t] : textures_) gl_.DeleteTextures(1, &t.name);
        if (program_) gl_.DeleteProgram(program_);
        vertices_.release();
        indices_.release();
        if (vertexArray_) gl_.DeleteVertexArrays(1, &vertexArray_);
    }

    bool init(std::string* error) {
        GLuint vs = compile(GL_VERTEX_SHADER, vertexShaderSource(flavor_), error);
        GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentShaderSource(flavor_), error) : 0;
        if (!vs || !fs) {
            if (vs) gl_.DeleteShader(vs);
            return false;
        }
        program_ = gl_.CreateProgram();
        gl_.AttachShader(program_, vs);
        gl_.AttachShader(program_, fs);
        gl_.LinkProgram(program_);
        gl_.DeleteShader(vs);
        gl_.DeleteShader(fs);
        GLint linked = 0;
        gl_.GetProgramiv(program_, GL_LINK_STATUS, &linked);
        if (!linked) {
            char info[1024] = {};
            gl_.GetProgramInfoLog(program_, sizeof info, nullptr, info);
            if (error) *error = std::string("Shader program did not link: ") + info;
            return false;
        }
        uViewProjection_ = gl_.GetUniformLocation(program_, "uViewProjection");
        uTint_ = gl_.GetUniformLocation(program_, "uTint");
        uEmission_ = gl_.GetUniformLocation(program_, "uEmission");
        uTextureMode_ = gl_.GetUniformLocation(program_, "uTextureMode");
        uTexture_ = gl_.GetUniformLocation(program_, "uTexture");

        gl_.GenVertexArrays(1, &vertexArray_);
        vertices_.create();
        indices_.create();
        gl_.BindVertexArray(vertexArray_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, vertices_.name());
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.name());
        gl_.EnableVertexAttribArray(kPositionAttribute);
        gl_.EnableVertexAttribArray(kColorAttribute);
        gl_.EnableVertexAttribArray(kUvAttribute);
        pointAttributesAt(0);
        GLenum status = gl_.GetError();
        if (status != GL_NO_ERROR) {
            if (error) *error = "OpenGL error " + std::to_string(status) + " while setting up";
            return false;
        }
        return true;
    }

    std::string_view name() const override { return "opengl"; }

    void beginFrame(PixelSize framebuffer) override {
        framebuffer_ = framebuffer;
        useDrawTarget();
        for (std::uint64_t id : Texture::takeReleasedIds())
            if (auto it = textures_.find(id); it != textures_.end()) {
                gl_.DeleteTextures(1, &it->second.name);
                textures_.erase(it);
            }
        gl_.UseProgram(program_);
        gl_.BindVertexArray(vertexArray_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, vertices_.name());
        vertices_.beginFrame();
        indices_.beginFrame();
        gl_.Uniform1i(uTexture_, 0);
        gl_.ActiveTexture(GL_TEXTURE0);
        gl_.DepthFunc(GL_LEQUAL);
        gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl_.Disable(GL_CULL_FACE);
        gl_.Disable(GL_SCISSOR_TEST);
        scissorOn_ = false;
    }

    void setViewport(const PixelRect& viewport) override {
        viewport_ = viewport;
        gl_.Viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    }

    void clear(std::optional<Color> color, bool depth) override {
        GLbitfield mask = 0;
        if (color) {
            gl_.ClearColor(color->r, color->g, color->b, color->a);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (depth) {
            gl_.DepthMask(GL_TRUE);  // a clear of depth obeys the write mask
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (!mask) return;
        applyScissor(viewport_);
        gl_.Clear(mask);
    }

    void drawBatch(const DrawBatch& batch) override {
        if (batch.vertices.empty() || (batch.triangleIndices.empty() && batch.lineIndices.empty()))
            return;
        applyState(batch.state);
        pointAttributesAt(vertices_.write({std::as_bytes(batch.vertices)}));
        // The triangle list, then the line list, in one range.
        const std::size_t triangles = indices_.write(
            {std::as_bytes(batch.triangleIndices), std::as_bytes(batch.lineIndices)});
        const std::size_t lines = triangles + batch.triangleIndices.size_bytes();
        if (!batch.triangleIndices.empty())
            gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.triangleIndices.size()),
                             GL_UNSIGNED_INT, attributeOffset(triangles));
        if (!batch.lineIndices.empty())
            gl_.DrawElements(GL_LINES, static_cast<GLsizei>(batch.lineIndices.size()),
                             GL_UNSIGNED_INT, attributeOffset(lines));
    }

    void endFrame() override {
        resolveDrawTarget();
        GLenum status = gl_.GetError();
        if (status != GL_NO_ERROR && !reportedError_) {
            log::error("OpenGL error " + std::to_string(status) + " during the frame");
            reportedError_ = true;
        }
    }

    bool readPixels(Image& out) override {
        if (framebuffer_.width <= 0 || framebuffer_.height <= 0) return false;
        out = Image(framebuffer_.width, framebuffer_.height);
        bindSingleSampledFrame();
        gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl_.ReadPixels(0, 0, framebuffer_.width, framebuffer_.height, GL_RGBA, GL_UNSIGNED_BYTE,
                       out.data());
        gl_.BindFramebuffer(GL_FRAMEBUFFER, drawTarget_.framebuffer);
        // The window's alpha is not part of the picture.
        for (std::size_t i = 3; i < out.byteSize(); i += 4) out.data()[i] = 255;
        return gl_.GetError() == GL_NO_ERROR;
    }

  private:
    // A framebuffer object with a colour and (optionally) a depth renderbuffer.
    struct RenderTarget {
        GLuint framebuffer = 0, color = 0, depth = 0;
        PixelSize size;
        void release(const GlFunctions& gl) {
            if (framebuffer) gl.DeleteFramebuffers(1, &framebuffer);
            if (color) gl.DeleteRenderbuffers(1, &color);
            if (depth) gl.DeleteRenderbuffers(1, &depth);
            *this = RenderTarget{};
        }
    };

    // Makes (or remakes, at a new size) a target; false, with nothing made, if it is incomplete.
    bool makeTarget(RenderTarget& t, PixelSize size, int samples, bool withDepth) {
        if (t.framebuffer && t.size == size) return true;
        t.release(gl_);
        const GLenum colorFormat = surfaceColorFormat();
        gl_.GenFramebuffers(1, &t.framebuffer);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        auto attach = [&](GLuint& name, GLenum format, GLenum point) {
            gl_.GenRenderbuffers(1, &name);
            gl_.BindRenderbuffer(GL_RENDERBUFFER, name);
            gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.width,
                                               size.height);
            gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, name);
        };
        attach(t.color, colorFormat, GL_COLOR_ATTACHMENT0);
        if (withDepth) attach(t.depth, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
        t.size = size;
        const bool complete = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) t.release(gl_);
        return complete;
    }

    // The surface's colour format: a resolve copies only between equal formats.
    GLenum surfaceColorFormat() {
        constexpr GLenum kBackLeft = 0x0402;  // desktop OpenGL's name of the back buffer
        const GLenum back = flavor_ == GlFlavor::Es3 ? GL_BACK : kBackLeft;
        GLint red = 8, alpha = 0;
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl_.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back,
                                                GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, &red);
        gl_.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back,
                                                GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
        if (gl_.GetError() != GL_NO_ERROR) return GL_RGBA8;
        if (alpha > 0) return GL_RGBA8;
        return red == 5 ? GL_RGB565 : GL_RGB8;
    }

    // At a frame's start: draw into the multisampled target when there is one.
    void useDrawTarget() {
        if (samples_ > 0 && framebuffer_.width > 0 && framebuffer_.height > 0) {
            GLint most = 0;
            gl_.GetIntegerv(GL_MAX_SAMPLES, &most);
            const int samples = std::min(samples_, static_cast<int>(most));
            if (samples < 2 || !makeTarget(drawTarget_, framebuffer_, samples, true)) {
                log::warning("Drawing: no multisampled framebuffer (" + std::to_string(samples_) +
                             " samples asked, " + std::to_string(most) +
                             " possible); drawing without antialiasing");
                samples_ = 0;
            }
        }
        gl_.BindFramebuffer(GL_FRAMEBUFFER, drawTarget_.framebuffer);
        resolved_ = false;
    }

    // Copies src into dst, averaging the samples (a blit ignores the scissor only when it is off).
    void blit(GLuint src, GLuint dst) {
        applyScissor(std::nullopt);
        gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, src);
        gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
        gl_.BlitFramebuffer(0, 0, framebuffer_.width, framebuffer_.height, 0, 0, framebuffer_.width,
                            framebuffer_.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    // The multisampled target's picture into the surface (once a frame, before present).
    void resolveDrawTarget() {
        if (!drawTarget_.framebuffer || resolved_) return;
        blit(drawTarget_.framebuffer, 0);
        gl_.BindFramebuffer(GL_FRAMEBUFFER, drawTarget_.framebuffer);
        resolved_ = true;
    }

    // Binds, for reading, a framebuffer with one sample per pixel holding the frame so far: the
    // surface (after a resolve of the target), or a copy of a multisampled surface, which OpenGL
    // ES cannot read directly.
    void bindSingleSampledFrame() {
        resolveDrawTarget();
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint surfaceSamples = 0;
        gl_.GetIntegerv(GL_SAMPLE_BUFFERS, &surfaceSamples);
        if (surfaceSamples > 0 && makeTarget(readTarget_, framebuffer_, 0, false)) {
            blit(0, readTarget_.framebuffer);
            gl_.BindFramebuffer(GL_FRAMEBUFFER, readTarget_.framebuffer);
        }
    }

    struct GpuTexture {
        GLuint name = 0;
        std::uint64_t revision = 0;
        int width = 0, height = 0;
    };

    static const void* attributeOffset(std::size_t bytes) {
        return reinterpret_cast<const void*>(bytes);  // GL takes buffer offsets as pointers
    }

    // The vertex attributes read the vertices that start at this offset of the vertex buffer.
    void pointAttributesAt(std::size_t offset) {
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        gl_.VertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                                attributeOffset(offset + offsetof(Vertex, position)));
        gl_.VertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                                attributeOffset(offset + offsetof(Vertex, color)));
        gl_.VertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                                attributeOffset(offset + offsetof(Vertex, uv)));
    }

    GLuint compile(GLenum kind, const std::string& source, std::string* error) {
        GLuint shader = gl_.CreateShader(kind);
        const char* text = source.c_str();
        gl_.ShaderSource(shader, 1, &text, nullptr);
        gl_.CompileShader(shader);
        GLint ok = 0;
        gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok) return shader;
        char info[1024] = {};
        gl_.GetShaderInfoLog(shader, sizeof info, nullptr, info);
        if (error) *error = std::string("Shader did not compile: ") + info;
        gl_.DeleteShader(shader);
        return 0;
    }

    void applyScissor(std::optional<PixelRect> rect) {
        if (rect) {
            if (!scissorOn_) gl_.Enable(GL_SCISSOR_TEST);
            gl_.Scissor(rect->x, rect->y, rect->width, rect->height);
            scissorOn_ = true;
        } else if (scissorOn_) {
            gl_.Disable(GL_SCISSOR_TEST);
            scissorOn_ = false;
        }
    }

    void applyState(const DrawState& s) {
        gl_.UniformMatrix4fv(uViewProjection_, 1, GL_FALSE, s.viewProjection.m);
        gl_.Uniform4f(uTint_, s.tint.r, s.tint.g, s.tint.b, s.tint.a);
        gl_.Uniform4f(uEmission_, s.emission.r, s.emission.g, s.emission.b, s.emission.a);
        switch (s.blend) {
            case BlendMode::Opaque:
                gl_.Disable(GL_BLEND);
                break;
            case BlendMode::Alpha:
                gl_.Enable(GL_BLEND);
                gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                      GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                gl_.Enable(GL_BLEND);
                gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
        }
        if (s.depthTest)
            gl_.Enable(GL_DEPTH_TEST);
        else
            gl_.Disable(GL_DEPTH_TEST);
        gl_.DepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
        applyScissor(s.clip);
        if (!s.texture) {
            gl_.Uniform1i(uTextureMode_, kUntextured);
            return;
        }
        bind(*s.texture);
        gl_.Uniform1i(uTextureMode_, s.texture->format() == TextureFormat::Coverage8
                                         ? kCoverageTexture
                                         : kColorTexture);
    }

    void bind(const Texture& t) {
        GpuTexture& gpu = textures_[t.id()];
        bool fresh = gpu.name == 0;
        if (fresh) gl_.GenTextures(1, &gpu.name);
        gl_.BindTexture(GL_TEXTURE_2D, gpu.name);
        if (gpu.revision == t.revision()) return;
        bool coverage = t.format() == TextureFormat::Coverage8;
        GLenum format = coverage ? GL_RED : GL_RGBA;
        gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (fresh || gpu.width != t.width() || gpu.height != t.height()) {
            GLint filter = t.filter() == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl_.TexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, t.width(), t.height(), 0,
                           format, GL_UNSIGNED_BYTE, t.pixels());
        } else {
            gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), format,
                              GL_UNSIGNED_BYTE, t.pixels());
        }
        gpu.revision = t.revision();
        gpu.width = t.width();
        gpu.height = t.height();
    }

    GlFunctions gl_;
    GlFlavor flavor_;
    GLuint program_ = 0, vertexArray_ = 0;
    StreamBuffer vertices_;
    StreamBuffer indices_;
    GLint uViewProjection_ = -1, uTint_ = -1, uEmission_ = -1, uTextureMode_ = -1, uTexture_ = -1;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    PixelSize framebuffer_;
    PixelRect viewport_;
    int samples_;              // of the draw target; 0: draw straight into the surface
    RenderTarget drawTarget_;  // multisampled, when samples_ > 0
    RenderTarget readTarget_;  // for reading back a multisampled surface
    bool resolved_ = false;    // the draw target is already in the surface this frame
    bool scissorOn_ = false;
    bool reportedError_ = false;
};

}  // namespace

std::unique_ptr<RenderBackend> createGlBackend(GlProcLoader loader, GlFlavor flavor,
                                               std::string* error, int multisamples) {
    GlFunctions gl;
    if (!gl.load(loader, error)) return nullptr;
    auto backend = std::make_unique<GlBackend>(gl, flavor, multisamples);
    if (!backend->init(error)) return nullptr;
    return backend;
}

}  // namespace stagehand
