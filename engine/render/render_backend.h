// The contract between the drawing layer and a graphics backend (OpenGL, or the recording backend
// of the tests): vertices, primitive kinds, draw state, batches, viewports, clears and read-back.
// Main thread only. A backend owns its GPU objects; batches are only borrowed for one call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/math.h"

namespace stagehand {

class Image;
class Texture;

// The kinds of primitive the immediate-mode layer accepts.
enum class PrimitiveKind {
    Lines,          // each pair of vertices is one segment
    LineStrip,      // each vertex after the first continues the line
    Triangles,      // each three vertices are one triangle
    TriangleStrip,  // each vertex after the second adds a triangle
    Quads,          // each four vertices are one quad (drawn as two triangles)
};

enum class BlendMode {
    Opaque,    // no blending
    Alpha,     // source over destination by source alpha
    Additive,  // source times its alpha added to destination (glow)
};

// One vertex as it reaches the backend: already moved by the drawing matrix.
struct Vertex {
    Vec3 position;
    Color color;
    Vec2 uv;
};

// A rectangle of whole pixels, x and y of its lower-left corner in the framebuffer.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

struct PixelSize {
    int width = 0, height = 0;
    constexpr bool operator==(const PixelSize&) const = default;
};

// Everything about how a batch's vertices turn into pixels.
// fragment colour = vertex colour * tint * texture sample, plus emission (rgb).
struct DrawState {
    Mat4 viewProjection;                     // drawing space to clip space
    std::shared_ptr<const Texture> texture;  // none: untextured
    BlendMode blend = BlendMode::Alpha;
    Color tint = Color::white();
    Color emission = Color::clear();
    bool depthTest = false;
    bool depthWrite = false;
    std::optional<PixelRect> clip;  // scissor rectangle in framebuffer pixels

    bool operator==(const DrawState& o) const;
};

// One primitive as it was emitted, kept so that tests can check what was drawn.
struct PrimitiveRange {
    PrimitiveKind kind;
    std::uint32_t firstVertex;
    std::uint32_t vertexCount;
};

// Consecutive primitives that share one draw state. The index lists reference `vertices`:
// quads and strips already expanded into triangle and line lists.
struct DrawBatch {
    const DrawState& state;
    std::span<const Vertex> vertices;
    std::span<const PrimitiveRange> primitives;
    std::span<const std::uint32_t> triangleIndices;
    std::span<const std::uint32_t> lineIndices;
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual std::string_view name() const = 0;

    // A new frame on a framebuffer of this size.
    virtual void beginFrame(PixelSize framebuffer) = 0;
    virtual void setViewport(const PixelRect& viewport) = 0;
    // Clears the viewport: the colour when given, the depth buffer when asked.
    virtual void clear(std::optional<Color> color, bool depth) = 0;
    virtual void drawBatch(const DrawBatch& batch) = 0;
    virtual void endFrame() = 0;
    // Reads the whole framebuffer as drawn so far (before it is presented). False when the
    // backend cannot read back.
    virtual bool readPixels(Image& out) = 0;
};

// Where frames go: a window, or an offscreen surface. Presenting shows the finished frame.
class RenderSurface {
  public:
    virtual ~RenderSurface() = default;
    // The drawable size in pixels.
    virtual PixelSize size() const = 0;
    virtual void present() = 0;
};

// A surface with a set size and nothing to show (tests, the recording backend).
class FixedSizeSurface final : public RenderSurface {
  public:
    explicit FixedSizeSurface(PixelSize size) : size_(size) {}
    PixelSize size() const override { return size_; }
    void setSize(PixelSize size) { size_ = size; }
    void present() override { ++presented_; }
    int presentedFrames() const { return presented_; }

  private:
    PixelSize size_;
    int presented_ = 0;
};

}  // namespace stagehand
