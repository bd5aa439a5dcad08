// The immediate-mode drawing context: collects vertices moved by the drawing matrix, expands each
// finished primitive into triangle or line indices, and hands batches of one draw state to the
// backend. Main thread only.
#include "engine/render/draw_context.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/render/material.h"

namespace stagehand {
namespace {

DrawContext* currentContext = nullptr;

// Batches are sent once they hold this many vertices (at a primitive's end), so that memory stays
// bounded; a single larger primitive still goes in one piece.
constexpr std::size_t kFlushVertices = 65536;
constexpr std::size_t kMaxMatrixDepth = 256;

bool sameMatrix(const Mat4& a, const Mat4& b) {
    return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m));
}

const char* kindName(PrimitiveKind kind) {
    switch (kind) {
        case PrimitiveKind::Lines:
            return "lines";
        case PrimitiveKind::LineStrip:
            return "line strip";
        case PrimitiveKind::Triangles:
            return "triangles";
        case PrimitiveKind::TriangleStrip:
            return "triangle strip";
        case PrimitiveKind::Quads:
            return "quads";
    }
    return "?";
}

void expand(PrimitiveKind kind, std::uint32_t first, std::uint32_t count,
            std::vector<std::uint32_t>& triangles, std::vector<std::uint32_t>& lines) {
    switch (kind) {
        case PrimitiveKind::Lines:
            for (std::uint32_t i = 0; i + 1 < count; i += 2)
                lines.insert(lines.end(), {first + i, first + i + 1});
            break;
        case PrimitiveKind::LineStrip:
            for (std::uint32_t i = 0; i + 1 < count; ++i)
                lines.insert(lines.end(), {first + i, first + i + 1});
            break;
        case PrimitiveKind::Triangles:
            for (std::uint32_t i = 0; i + 2 < count; i += 3)
                triangles.insert(triangles.end(), {first + i, first + i + 1, first + i + 2});
            break;
        case PrimitiveKind::TriangleStrip:
            // Every other triangle swaps its first two vertices so all keep one winding.
            for (std::uint32_t i = 0; i + 2 < count; ++i) {
                std::uint32_t a = first + i, b = first + i + 1;
                if (i % 2) std::swap(a, b);
                triangles.insert(triangles.end(), {a, b, first + i + 2});
            }
            break;
        case PrimitiveKind::Quads:
            for (std::uint32_t i = 0; i + 3 < count; i += 4) {
                std::uint32_t q = first + i;
                triangles.insert(triangles.end(), {q, q + 1, q + 2, q, q + 2, q + 3});
            }
            break;
    }
}

// Whether primitives of these two states can share a batch: equal but for the tint, which goes
// into the vertex colours.
bool sameBatchState(const DrawState& a, const DrawState& b) {
    return a.texture == b.texture && a.blend == b.blend && a.emission == b.emission &&
           a.depthTest == b.depthTest && a.depthWrite == b.depthWrite && a.clip == b.clip &&
           sameMatrix(a.viewProjection, b.viewProjection);
}

}  // namespace

Mat4 screenProjection(PixelSize screen, ScreenOrigin origin) {
    float w = static_cast<float>(screen.width > 0 ? screen.width : 1);
    float h = static_cast<float>(screen.height > 0 ? screen.height : 1);
    return origin == ScreenOrigin::BottomLeft ? Mat4::orthographic(0, w, 0, h, -1, 1)
                                              : Mat4::orthographic(0, w, h, 0, -1, 1);
}

DrawContext::DrawContext(RenderBackend& backend) : backend_(&backend) {}

DrawContext::~DrawContext() {
    if (currentContext == this) currentContext = nullptr;
}

DrawContext* DrawContext::current() {
    return currentContext;
}

DrawContext::Scope::Scope(DrawContext& context) : previous_(currentContext) {
    currentContext = &context;
}

DrawContext::Scope::~Scope() {
    currentContext = previous_;
}

void DrawContext::begin(PrimitiveKind kind) {
    if (open_) {
        log::warning(std::string("Drawing: began ") + kindName(kind) + " while " +
                     kindName(open_->kind) + " was open; ended it first");
        end();
    }
    if (pendingSerial_ != batchSerial_) {
        // Changed since the batch began, though perhaps back to the batch's own state (a texture
        // set for one shape and put back).
        if (!sameBatchState(pending_, batchState_)) {
            flush();
            batchState_ = pending_;
            batchState_.tint = Color::white();
        }
        batchSerial_ = pendingSerial_;
    }
    primitiveTint_ = pending_.tint;
    open_ = OpenPrimitive{kind, static_cast<std::uint32_t>(vertices_.size())};
}

void DrawContext::color(Color color) {
    color_ = color;
}

void DrawContext::texCoord(Vec2 uv) {
    uv_ = uv;
}

void DrawContext::ignoreStrayVertices() {
    if (warnedStrayVertex_) return;
    log::warning("Drawing: a vertex outside begin/end was ignored");
    warnedStrayVertex_ = true;
}

void DrawContext::vertex(Vec3 position) {
    if (!open_) {
        ignoreStrayVertices();
        return;
    }
    vertices_.push_back({place(position), multiply(color_, primitiveTint_), uv_});
    ++stats_.vertices;
}

void DrawContext::vertices(std::span<const Vertex> run) {
    if (!open_) {
        ignoreStrayVertices();
        return;
    }
    // Grown once, then written in place.
    const std::size_t first = vertices_.size();
    vertices_.resize(first + run.size());
    Vertex* out = vertices_.data() + first;
    for (const Vertex& v : run)
        *out++ = {place(v.position), multiply(v.color, primitiveTint_), v.uv};
    stats_.vertices += run.size();
}

void DrawContext::indexedVertices(std::span<const Vec3> positions, std::span<const Color> colors,
                                  std::span<const Vec2> uvs,
                                  std::span<const std::uint32_t> indices) {
    if (!open_) {
        ignoreStrayVertices();
        return;
    }
    placedPositions_.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) placedPositions_[i] = place(positions[i]);
    const bool ownColors = colors.size() == positions.size();
    const bool ownUvs = uvs.size() == positions.size();
    const Color tinted = multiply(color_, primitiveTint_);
    const std::size_t before = vertices_.size();
    vertices_.resize(before + indices.size());
    Vertex* out = vertices_.data() + before;
    for (std::uint32_t i : indices) {
        if (i >= positions.size()) {
            if (!warnedBadIndex_) {
                log::warning("Drawing: a mesh index past its positions was skipped");
                warnedBadIndex_ = true;
            }
            continue;
        }
        *out++ = {placedPositions_[i], ownColors ? multiply(colors[i], primitiveTint_) : tinted,
                  ownUvs ? uvs[i] : uv_};
    }
    vertices_.resize(static_cast<std::size_t>(out - vertices_.data()));
    stats_.vertices += vertices_.size() - before;
}

void DrawContext::end() {
    if (!open_) {
        log::warning("Drawing: end without begin");
        return;
    }
    closePrimitive();
    if (vertices_.size() >= kFlushVertices) flush();
}

void DrawContext::closePrimitive() {
    auto first = open_->firstVertex;
    auto count = static_cast<std::uint32_t>(vertices_.size()) - first;
    primitives_.push_back({open_->kind, first, count});
    expand(open_->kind, first, count, triangles_, lines_);
    open_.reset();
    ++stats_.primitives;
}

void DrawContext::flush() {
    if (primitives_.empty()) return;
    std::size_t closedEnd = open_ ? open_->firstVertex : vertices_.size();
    backend_->drawBatch(DrawBatch{batchState_, std::span<const Vertex>(vertices_.data(), closedEnd),
                                  primitives_, triangles_, lines_});
    ++stats_.batches;
    vertices_.erase(vertices_.begin(), vertices_.begin() + static_cast<std::ptrdiff_t>(closedEnd));
    if (open_) open_->firstVertex = 0;
    primitives_.clear();
    triangles_.clear();
    lines_.clear();
}

void DrawContext::pushMatrix() {
    changedSinceReset_ = true;
    if (stack_.size() >= kMaxMatrixDepth) {
        if (overflowPushes_++ == 0) log::warning("Drawing: the matrix stack is full; push ignored");
        return;
    }
    stack_.push_back(matrix_);
}

void DrawContext::popMatrix() {
    if (overflowPushes_ > 0) {
        --overflowPushes_;
        return;
    }
    if (stack_.empty()) {
        log::warning("Drawing: matrix restored with nothing saved");
        return;
    }
    setMatrix(stack_.back());
    stack_.pop_back();
}

void DrawContext::multiplyMatrix(const Mat4& m) {
    setMatrix(matrix_ * m);
}

void DrawContext::setMatrix(const Mat4& m) {
    changedSinceReset_ = true;
    matrix_ = m;
    matrixIsIdentity_ = sameMatrix(m, Mat4::identity());
}

void DrawContext::setViewProjection(const Mat4& viewProjection) {
    if (sameMatrix(pending_.viewProjection, viewProjection)) return;
    ++pendingSerial_;  // a new batch state, though not one that reset() puts back
    pending_.viewProjection = viewProjection;
}

bool DrawContext::useMaterial(const Material& material, int pass) {
    if (pass < 0 || pass >= material.passCount()) {
        log::warning("Material \"" + material.name() + "\" has no pass " + std::to_string(pass));
        return false;
    }
    setTexture(material.texture());
    setBlend(material.blend());
    setTint(material.tint());
    setEmission(material.emission());
    setDepth(material.depthTest(), material.depthWrite());
    return true;
}

void DrawContext::setTexture(const std::shared_ptr<const Texture>& texture) {
    if (pending_.texture != texture) edit().texture = texture;
}

void DrawContext::setBlend(BlendMode blend) {
    if (pending_.blend != blend) edit().blend = blend;
}

void DrawContext::setTint(Color tint) {
    changedSinceReset_ = true;
    pending_.tint = tint;  // no new batch: folded into the vertex colours at the next begin
}

void DrawContext::setEmission(Color emission) {
    if (!(pending_.emission == emission)) edit().emission = emission;
}

void DrawContext::setDepth(bool test, bool write) {
    if (pending_.depthTest != test || pending_.depthWrite != write) {
        DrawState& s = edit();
        s.depthTest = test;
        s.depthWrite = write;
    }
}

void DrawContext::setClip(std::optional<PixelRect> clip) {
    if (pending_.clip != clip) edit().clip = clip;
}

void DrawContext::reset() {
    color_ = Color::white();
    uv_ = {};
    if (!changedSinceReset_) return;  // the render service resets before every callback
    setTexture(nullptr);
    setBlend(BlendMode::Alpha);
    setTint(Color::white());
    setEmission(Color::clear());
    setDepth(false, false);
    setClip(std::nullopt);
    if (!matrixIsIdentity_) loadIdentity();
    stack_.clear();
    overflowPushes_ = 0;
    changedSinceReset_ = false;
}

namespace draw {
namespace {

DrawContext* target() {
    static bool warned = false;
    if (!currentContext && !warned) {
        log::warning("Drawing: no drawing is in progress; drawing calls are ignored");
        warned = true;
    }
    return currentContext;
}

}  // namespace

void begin(PrimitiveKind kind) {
    if (auto* c = target()) c->begin(kind);
}
void color(Color color) {
    if (auto* c = target()) c->color(color);
}
void texCoord(Vec2 uv) {
    if (auto* c = target()) c->texCoord(uv);
}
void vertex(Vec3 position) {
    if (auto* c = target()) c->vertex(position);
}
void vertex(float x, float y, float z) {
    vertex(Vec3{x, y, z});
}
void end() {
    if (auto* c = target()) c->end();
}
void pushMatrix() {
    if (auto* c = target()) c->pushMatrix();
}
void popMatrix() {
    if (auto* c = target()) c->popMatrix();
}
void multiplyMatrix(const Mat4& m) {
    if (auto* c = target()) c->multiplyMatrix(m);
}
void setMatrix(const Mat4& m) {
    if (auto* c = target()) c->setMatrix(m);
}
Mat4 matrix() {
    auto* c = target();
    return c ? c->matrix() : Mat4::identity();
}
bool useMaterial(const Material& material, int pass) {
    auto* c = target();
    return c ? c->useMaterial(material, pass) : false;
}

}  // namespace draw
}  // namespace stagehand
