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
    if (stateChanged_) {
        stateChanged_ = false;
        DrawState untinted = pending_;
        untinted.tint = Color::white();
        if (!(untinted == batchState_)) {
            flush();
            batchState_ = std::move(untinted);
        }
        primitiveTint_ = pending_.tint;
    }
    open_ = OpenPrimitive{kind, static_cast<std::uint32_t>(vertices_.size())};
}

void DrawContext::color(Color color) {
    color_ = color;
}

void DrawContext::texCoord(Vec2 uv) {
    uv_ = uv;
}

void DrawContext::vertex(Vec3 position) {
    if (!open_) {
        if (!warnedStrayVertex_) {
            log::warning("Drawing: a vertex outside begin/end was ignored");
            warnedStrayVertex_ = true;
        }
        return;
    }
    vertices_.push_back({matrixIsIdentity_ ? position : matrix_.transformPoint(position),
                         multiply(color_, primitiveTint_), uv_});
    ++stats_.vertices;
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
    matrix_ = m;
    static const Mat4 identity;
    matrixIsIdentity_ = std::equal(std::begin(m.m), std::end(m.m), std::begin(identity.m));
}

void DrawContext::setViewProjection(const Mat4& viewProjection) {
    edit().viewProjection = viewProjection;
}

bool DrawContext::useMaterial(const Material& material, int pass) {
    if (pass < 0 || pass >= material.passCount()) {
        log::warning("Material \"" + material.name() + "\" has no pass " + std::to_string(pass));
        return false;
    }
    material.applyTo(edit());
    return true;
}

void DrawContext::setTexture(std::shared_ptr<const Texture> texture) {
    if (pending_.texture != texture) edit().texture = std::move(texture);
}

void DrawContext::setBlend(BlendMode blend) {
    if (pending_.blend != blend) edit().blend = blend;
}

void DrawContext::setTint(Color tint) {
    if (!(pending_.tint == tint)) edit().tint = tint;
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
    DrawState fresh;
    fresh.viewProjection = pending_.viewProjection;
    if (!(fresh == pending_)) edit() = std::move(fresh);
    loadIdentity();
    stack_.clear();
    overflowPushes_ = 0;
    color_ = Color::white();
    uv_ = {};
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
