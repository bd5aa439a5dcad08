// The immediate-mode drawing context: begin a primitive, set the colour and texture coordinate,
// emit vertices (one at a time or a whole shape at once), end; a stack of drawing matrices; the
// current draw state (material pass, texture, blending, clipping). Vertices are moved by the
// drawing matrix as they are emitted and collected into batches of one draw state, which go to
// the backend when the state changes or on flush(). Main thread only. The context borrows its
// backend; it owns its vertex buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_backend.h"

namespace stagehand {

class Material;
class Texture;

enum class ScreenOrigin {
    BottomLeft,  // y grows upwards (the engine's screen points)
    TopLeft,     // y grows downwards (the script driver's dumps and taps)
};

// Maps screen pixels (0..width, 0..height) to clip space.
Mat4 screenProjection(PixelSize screen, ScreenOrigin origin = ScreenOrigin::BottomLeft);

class DrawContext {
  public:
    explicit DrawContext(RenderBackend& backend);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    RenderBackend& backend() const { return *backend_; }

    // The context the draw:: functions reach; none outside of drawing.
    static DrawContext* current();
    // Makes a context current for its lifetime, then restores the previous one.
    class Scope {
      public:
        explicit Scope(DrawContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        DrawContext* previous_;
    };

    // ---- Primitives ----
    // Begins a primitive. Beginning while one is open ends the open one first (log line).
    void begin(PrimitiveKind kind);
    // Applies to the vertices emitted after it (also across primitives).
    void color(Color color);
    Color currentColor() const { return color_; }
    void texCoord(Vec2 uv);
    // Ignored, with a log line, outside begin/end.
    void vertex(Vec3 position);
    void vertex(float x, float y, float z = 0) { vertex(Vec3{x, y, z}); }
    // A whole shape at once: the same as vertex() for each of `run`, with its colour and texture
    // coordinate set before it. The current colour and texture coordinate stay as they were.
    // Ignored, with a log line, outside begin/end.
    void vertices(std::span<const Vertex> run);
    // A whole indexed mesh at once: the same as vertex() for the position of each index in turn,
    // each position moved by the matrix only once however often it is indexed. `colors` and
    // `uvs` are used when they hold one entry per position; otherwise the current colour and
    // texture coordinate apply. Indices past the positions are skipped, with a log line.
    void indexedVertices(std::span<const Vec3> positions, std::span<const Color> colors,
                         std::span<const Vec2> uvs, std::span<const std::uint32_t> indices);
    // Ends the open primitive. Incomplete trailing vertices (a lone line end, a part of a quad)
    // are kept in the record but draw nothing.
    void end();
    bool inPrimitive() const { return open_.has_value(); }

    // ---- Drawing matrix (drawing space of the vertices) ----
    void pushMatrix();
    // Restores the last pushed matrix; with nothing pushed, a log line and no change.
    void popMatrix();
    // current = current * m (m applies to the vertices first).
    void multiplyMatrix(const Mat4& m);
    void setMatrix(const Mat4& m);
    void loadIdentity() { setMatrix(Mat4::identity()); }
    const Mat4& matrix() const { return matrix_; }
    std::size_t matrixDepth() const { return stack_.size(); }

    // ---- Draw state ----
    // The projection of the current camera or screen pass (set by the render service).
    void setViewProjection(const Mat4& viewProjection);
    const Mat4& viewProjection() const { return pending_.viewProjection; }
    // Makes a material's pass the current state: its texture, colour ("_Color" as tint),
    // emission, blending and depth. False (and a log line) for a pass it lacks.
    bool useMaterial(const Material& material, int pass = 0);
    void setTexture(const std::shared_ptr<const Texture>& texture);
    void setBlend(BlendMode blend);
    void setTint(Color tint);
    void setEmission(Color emission);
    void setDepth(bool test, bool write);
    // Draws only inside this framebuffer rectangle (pixels, lower-left origin); none: everywhere.
    void setClip(std::optional<PixelRect> clip);
    // The state as set; a primitive takes the state current at its begin().
    const DrawState& state() const { return pending_; }
    // Untextured, alpha-blended, white tint, no emission, no depth, no clip; the matrix becomes
    // the identity and the stack is emptied; the colour becomes white. The projection stays.
    void reset();

    // Sends the collected batch to the backend. An open primitive stays open.
    void flush();

    struct Stats {
        std::uint64_t vertices = 0;
        std::uint64_t primitives = 0;
        std::uint64_t batches = 0;
    };
    const Stats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }

  private:
    struct OpenPrimitive {
        PrimitiveKind kind;
        std::uint32_t firstVertex;
    };
    void closePrimitive();
    // Vertices outside begin/end: a log line the first time.
    void ignoreStrayVertices();
    Vec3 place(Vec3 position) const {
        return matrixIsIdentity_ ? position : matrix_.transformPoint(position);
    }
    // Every change of the pending state but its tint and projection goes through here.
    DrawState& edit() {
        changedSinceReset_ = true;
        ++pendingSerial_;
        return pending_;
    }

    RenderBackend* backend_;
    DrawState pending_;  // as set; taken up by the next begin()
    // Counts the changes of pending_ (its tint aside); batchState_ holds the state of the serial
    // batchSerial_, so equal serials mean the next primitive joins the batch with no comparison.
    std::uint64_t pendingSerial_ = 0;
    DrawState batchState_;  // of the primitives collected so far (its tint always white)
    std::uint64_t batchSerial_ = 0;
    // The tint of the open primitive, folded into its vertex colours so that primitives that
    // differ only in tint (materials of one kind in many colours) share a batch.
    Color primitiveTint_ = Color::white();
    // Whether the state, matrix or stack may differ from what reset() puts back; false after a
    // reset, so that resetting again costs next to nothing.
    bool changedSinceReset_ = true;
    Mat4 matrix_;
    bool matrixIsIdentity_ = true;
    std::vector<Mat4> stack_;
    Color color_ = Color::white();
    Vec2 uv_{};
    std::optional<OpenPrimitive> open_;
    std::vector<Vertex> vertices_;
    std::vector<PrimitiveRange> primitives_;
    std::vector<std::uint32_t> triangles_;
    std::vector<std::uint32_t> lines_;
    std::vector<Vec3> placedPositions_;  // an indexed mesh's positions moved by the matrix
    Stats stats_;
    int overflowPushes_ = 0;
    bool warnedStrayVertex_ = false;
    bool warnedBadIndex_ = false;
};

// The same operations on the current context, for code that draws from a camera-drawn callback
// or an overlay without holding the context. With no current context each one does nothing
// (the first such call of a run writes a log line).
namespace draw {
void begin(PrimitiveKind kind);
void color(Color color);
void texCoord(Vec2 uv);
void vertex(Vec3 position);
void vertex(float x, float y, float z = 0);
void end();
void pushMatrix();
void popMatrix();
void multiplyMatrix(const Mat4& m);
void setMatrix(const Mat4& m);
Mat4 matrix();
bool useMaterial(const Material& material, int pass = 0);
}  // namespace draw

}  // namespace stagehand
