// A render backend that draws nothing and keeps what it was given: every batch with its state,
// vertices and original primitives, every viewport and clear. Tests check the record. Main
// thread only; the backend owns its record.
#pragma once

#include <optional>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/render_backend.h"

namespace stagehand {

struct RecordedPrimitive {
    PrimitiveKind kind;
    std::vector<Vertex> vertices;
    DrawState state;
};

struct RecordedBatch {
    DrawState state;
    std::vector<Vertex> vertices;
    std::vector<PrimitiveRange> primitives;
    std::vector<std::uint32_t> triangleIndices;
    std::vector<std::uint32_t> lineIndices;
};

struct RecordedClear {
    std::optional<Color> color;
    bool depth;
    PixelRect viewport;
};

class RecordingBackend final : public RenderBackend {
  public:
    std::string_view name() const override { return "recording"; }
    void beginFrame(PixelSize framebuffer) override;
    void setViewport(const PixelRect& viewport) override;
    void clear(std::optional<Color> color, bool depth) override;
    void drawBatch(const DrawBatch& batch) override;
    void endFrame() override { ++framesEnded_; }
    // A blank image of the frame's size, filled with the last clear colour.
    bool readPixels(Image& out) override;

    // With keepBatches false only counts are kept (benchmarks).
    void setKeepBatches(bool keep) { keep_ = keep; }

    const std::vector<RecordedBatch>& batches() const { return batches_; }
    // Every primitive of every batch, in drawing order.
    std::vector<RecordedPrimitive> primitives() const;
    std::size_t vertexCount() const;
    const std::vector<RecordedClear>& clears() const { return clears_; }
    const std::vector<PixelRect>& viewports() const { return viewports_; }
    int framesBegun() const { return framesBegun_; }
    int framesEnded() const { return framesEnded_; }
    std::uint64_t verticesSeen() const { return verticesSeen_; }
    // Forgets the record (not the frame counts).
    void clearRecord();

  private:
    bool keep_ = true;
    PixelSize framebuffer_;
    PixelRect viewport_;
    Color lastClear_ = Color::black();
    std::vector<RecordedBatch> batches_;
    std::vector<RecordedClear> clears_;
    std::vector<PixelRect> viewports_;
    int framesBegun_ = 0;
    int framesEnded_ = 0;
    std::uint64_t verticesSeen_ = 0;
};

}  // namespace stagehand
