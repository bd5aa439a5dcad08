// The recording backend: copies each batch and clear into its record. Main thread only.
#include "backends/null/render/recording_backend.h"

namespace stagehand {

void RecordingBackend::beginFrame(PixelSize framebuffer) {
    framebuffer_ = framebuffer;
    ++framesBegun_;
}

void RecordingBackend::setViewport(const PixelRect& viewport) {
    viewport_ = viewport;
    if (keep_) viewports_.push_back(viewport);
}

void RecordingBackend::clear(std::optional<Color> color, bool depth) {
    if (color) lastClear_ = *color;
    if (keep_) clears_.push_back({color, depth, viewport_});
}

void RecordingBackend::drawBatch(const DrawBatch& batch) {
    verticesSeen_ += batch.vertices.size();
    if (!keep_) return;
    batches_.push_back({batch.state,
                        {batch.vertices.begin(), batch.vertices.end()},
                        {batch.primitives.begin(), batch.primitives.end()},
                        {batch.triangleIndices.begin(), batch.triangleIndices.end()},
                        {batch.lineIndices.begin(), batch.lineIndices.end()}});
}

bool RecordingBackend::readPixels(Image& out) {
    out = Image(framebuffer_.width, framebuffer_.height, lastClear_);
    return true;
}

std::vector<RecordedPrimitive> RecordingBackend::primitives() const {
    std::vector<RecordedPrimitive> out;
    for (const RecordedBatch& b : batches_)
        for (const PrimitiveRange& p : b.primitives) {
            auto first = b.vertices.begin() + p.firstVertex;
            out.push_back({p.kind, {first, first + p.vertexCount}, b.state});
        }
    return out;
}

std::size_t RecordingBackend::vertexCount() const {
    std::size_t n = 0;
    for (const RecordedBatch& b : batches_) n += b.vertices.size();
    return n;
}

void RecordingBackend::clearRecord() {
    batches_.clear();
    clears_.clear();
    viewports_.clear();
    verticesSeen_ = 0;
}

}  // namespace stagehand
