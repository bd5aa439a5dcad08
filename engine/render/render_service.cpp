// The render service's frame: cameras in order with their renderers and camera-drawn callbacks,
// overlay passes, captures and presenting. Main thread only.
#include "engine/render/render_service.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace stagehand {

struct OverlayRegistration::Overlays {
    struct Entry {
        std::uint64_t id;
        int sortKey;
        std::shared_ptr<const OverlayDraw> draw;  // shared, so that a frame holds it cheaply
    };
    std::vector<Entry> entries;  // kept sorted by key, then by registration
    std::uint64_t nextId = 1;

    void remove(std::uint64_t id) {
        std::erase_if(entries, [id](const Entry& e) { return e.id == id; });
    }
    const Entry* find(std::uint64_t id) const {
        for (const Entry& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    }
};

OverlayRegistration::OverlayRegistration(std::shared_ptr<Overlays> overlays, std::uint64_t id)
    : overlays_(overlays), id_(id) {}

OverlayRegistration::~OverlayRegistration() {
    reset();
}

OverlayRegistration::OverlayRegistration(OverlayRegistration&& other) noexcept
    : overlays_(std::move(other.overlays_)), id_(other.id_) {
    other.id_ = 0;
}

OverlayRegistration& OverlayRegistration::operator=(OverlayRegistration&& other) noexcept {
    if (this != &other) {
        reset();
        overlays_ = std::move(other.overlays_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

bool OverlayRegistration::active() const {
    auto overlays = overlays_.lock();
    return overlays && overlays->find(id_);
}

void OverlayRegistration::reset() {
    if (auto overlays = overlays_.lock()) overlays->remove(id_);
    overlays_.reset();
    id_ = 0;
}

RenderService::RenderService(std::unique_ptr<RenderSurface> surface,
                             std::unique_ptr<RenderBackend> backend)
    : surface_(std::move(surface)),
      backend_(std::move(backend)),
      context_(*backend_),
      overlays_(std::make_shared<OverlayRegistration::Overlays>()) {}

RenderService::~RenderService() = default;

OverlayRegistration RenderService::addOverlay(int sortKey, OverlayDraw draw) {
    std::uint64_t id = overlays_->nextId++;
    auto& entries = overlays_->entries;
    auto at = std::upper_bound(entries.begin(), entries.end(), sortKey,
                               [](int key, const auto& e) { return key < e.sortKey; });
    entries.insert(at, {id, sortKey, std::make_shared<const OverlayDraw>(std::move(draw))});
    return OverlayRegistration(overlays_, id);
}

void RenderService::requestScreenshot(std::filesystem::path file) {
    screenshots_.push_back(std::move(file));
}

void RenderService::requestCapture(std::function<void(const Image&)> receiver) {
    captures_.push_back(std::move(receiver));
}

void RenderService::render(World& world) {
    PixelSize screen = surface_->size();
    backend_->beginFrame(screen);
    context_.resetStats();
    DrawContext::Scope scope(context_);

    backend_->setViewport({0, 0, screen.width, screen.height});
    backend_->clear(backgroundColor, true);

    world.findComponents(cameras_);
    cameraItems_.clear();
    for (Camera* c : cameras_)
        if (c->isLive()) cameraItems_.push_back({c, cameraItems_.size()});
    std::sort(cameraItems_.begin(), cameraItems_.end(),
              [](const CameraItem& a, const CameraItem& b) {
                  if (a.camera->order != b.camera->order) return a.camera->order < b.camera->order;
                  return a.found < b.found;
              });
    // By reference from here on: a camera-drawn callback may destroy a later camera.
    cameraOrder_.clear();
    for (const CameraItem& item : cameraItems_) cameraOrder_.emplace_back(item.camera);
    stats_.renderers = 0;
    for (const Ref<Camera>& c : cameraOrder_)
        if (Camera* camera = c.get(); camera && camera->isLive())
            drawCamera(world, *camera, screen);

    drawOverlays(screen);
    context_.flush();
    fulfilCaptures();
    backend_->endFrame();
    surface_->present();

    ++stats_.frames;
    stats_.cameras = static_cast<int>(cameraOrder_.size());
    stats_.drawing = context_.stats();
}

void RenderService::drawCamera(World& world, Camera& camera, PixelSize screen) {
    backend_->setViewport(camera.pixelViewport(screen));
    switch (camera.clearMode) {
        case ClearMode::Color:
            backend_->clear(camera.clearColor, true);
            break;
        case ClearMode::DepthOnly:
            backend_->clear(std::nullopt, true);
            break;
        case ClearMode::Nothing:
            break;
    }
    const Mat4 viewProjection = camera.viewProjection(screen);
    const Mat4 view = camera.viewMatrix();

    world.findComponents(renderers_);
    items_.clear();
    for (Renderer* r : renderers_) {
        if (!r->isLive() || !r->visible) continue;
        float depth = -view.transformPoint(r->object().worldPosition()).z;
        if (std::isnan(depth)) depth = 0;  // the sort needs keys that compare
        items_.push_back({r, r->blended(), depth, items_.size()});
    }
    // Opaque before blended within a sorting order; blended ones far to near; else as found.
    std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        if (a.blended != b.blended) return !a.blended;
        if (a.blended && a.depth != b.depth) return a.depth > b.depth;
        return a.found < b.found;
    });
    for (const DrawItem& item : items_) {
        context_.reset();
        context_.setViewProjection(viewProjection);
        item.renderer->draw(context_);
        if (context_.inPrimitive()) context_.end();
    }
    stats_.renderers += static_cast<int>(items_.size());

    // Every live component hears that this camera has drawn; it may draw in the camera's space.
    Ref<Camera> cameraRef(camera);
    const std::vector<Component*>& registry = world.components();
    for (std::size_t i = 0; i < registry.size() && cameraRef; ++i) {
        Component* c = registry[i];
        if (!c || !c->isLive()) continue;
        context_.reset();
        context_.setViewProjection(viewProjection);
        c->onCameraDrawn(camera);
        if (context_.inPrimitive()) {
            log::warning("Drawing: a primitive left open after a camera-drawn callback was ended",
                         &c->object());
            context_.end();
        }
    }
    context_.flush();
}

void RenderService::drawOverlays(PixelSize screen) {
    if (overlays_->entries.empty()) return;
    backend_->setViewport({0, 0, screen.width, screen.height});
    backend_->clear(std::nullopt, true);
    overlayIds_.clear();
    for (const auto& e : overlays_->entries) overlayIds_.push_back(e.id);
    OverlayFrame frame{context_, screen};
    for (std::uint64_t id : overlayIds_) {
        const auto* entry = overlays_->find(id);
        if (!entry) continue;
        const std::shared_ptr<const OverlayDraw> draw = entry->draw;  // the entry may go meanwhile
        context_.reset();
        context_.setViewProjection(screenProjection(screen));
        (*draw)(frame);
        if (context_.inPrimitive()) {
            log::warning("Drawing: a primitive left open by an overlay was ended");
            context_.end();
        }
    }
    context_.flush();
}

void RenderService::fulfilCaptures() {
    if (screenshots_.empty() && captures_.empty()) return;
    Image frame;
    bool ok = backend_->readPixels(frame);
    auto screenshots = std::move(screenshots_);
    auto captures = std::move(captures_);
    screenshots_.clear();
    captures_.clear();
    for (const auto& file : screenshots) {
        std::string error;
        if (!ok)
            log::error("Screenshot not taken: the " + std::string(backend_->name()) +
                       " backend cannot read its frame back (" + file.string() + ")");
        else if (!frame.savePng(file, &error))
            log::error("Screenshot not written: " + error);
        else
            log::info("Screenshot written: " + file.string());
    }
    for (auto& receive : captures)
        if (ok)
            receive(frame);
        else
            log::error("Frame capture failed: the backend cannot read its frame back");
}

}  // namespace stagehand
