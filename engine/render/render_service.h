// The render service: each frame it draws every live camera in order (clear, then the visible
// renderers), calls each live component's onCameraDrawn(camera) after each camera, then runs the
// overlay passes in screen pixels (the UI draws there), fulfils screenshot requests and presents.
// Main thread only. It owns the backend and the surface (the backend goes first, so that GPU
// objects are freed while the GL context still exists).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/service.h"
#include "engine/render/draw_context.h"
#include "engine/render/image.h"
#include "engine/render/render_backend.h"

namespace stagehand {

class Camera;
class Renderer;

// What an overlay pass draws on: the context (projection: screen pixels, lower-left origin,
// identity matrix, default state) and the screen size.
struct OverlayFrame {
    DrawContext& context;
    PixelSize screen;
};
using OverlayDraw = std::function<void(OverlayFrame&)>;

// Keeps an overlay registered while it lives. Safe to outlive the service.
class OverlayRegistration {
  public:
    OverlayRegistration() = default;
    ~OverlayRegistration();
    OverlayRegistration(OverlayRegistration&& other) noexcept;
    OverlayRegistration& operator=(OverlayRegistration&& other) noexcept;
    OverlayRegistration(const OverlayRegistration&) = delete;
    OverlayRegistration& operator=(const OverlayRegistration&) = delete;

    bool active() const;
    void reset();

  private:
    friend class RenderService;
    struct Overlays;
    OverlayRegistration(std::shared_ptr<Overlays> overlays, std::uint64_t id);
    std::weak_ptr<Overlays> overlays_;
    std::uint64_t id_ = 0;
};

class RenderService : public Service {
  public:
    ServiceSlot slot() const override { return ServiceSlot::Render; }
    RenderService(std::unique_ptr<RenderSurface> surface, std::unique_ptr<RenderBackend> backend);
    ~RenderService() override;

    void render(World& world) override;

    RenderSurface& surface() const { return *surface_; }
    RenderBackend& backend() const { return *backend_; }
    DrawContext& context() { return context_; }
    PixelSize screenSize() const { return surface_->size(); }

    // Overlay passes run after the cameras, lower sort keys first (equal keys: in order of
    // registration). The callback must not add or remove overlays.
    [[nodiscard]] OverlayRegistration addOverlay(int sortKey, OverlayDraw draw);

    // Colour of the screen where no camera draws (also with no camera at all).
    Color backgroundColor = Color::black();

    // Fulfilled at the end of the next rendered frame, before it is presented. A screenshot that
    // cannot be read or written logs the reason.
    void requestScreenshot(std::filesystem::path file);
    void requestCapture(std::function<void(const Image&)> receiver);

    struct FrameStats {
        std::uint64_t frames = 0;
        int cameras = 0;
        int renderers = 0;
        DrawContext::Stats drawing;  // of the last frame
    };
    const FrameStats& stats() const { return stats_; }

  private:
    void drawCamera(World& world, Camera& camera, PixelSize screen);
    void drawOverlays(PixelSize screen);
    void fulfilCaptures();

    // The frame's lists are sorted with std::sort on keys that end in the place each item was
    // found at: the order a stable sort gives, without the buffer std::stable_sort allocates.
    struct CameraItem {
        Camera* camera;
        std::size_t found;
    };
    struct DrawItem {
        Renderer* renderer;
        bool blended;
        float depth;
        std::size_t found;
    };

    std::unique_ptr<RenderSurface> surface_;
    std::unique_ptr<RenderBackend> backend_;
    DrawContext context_;
    std::shared_ptr<OverlayRegistration::Overlays> overlays_;
    std::vector<std::filesystem::path> screenshots_;
    std::vector<std::function<void(const Image&)>> captures_;
    FrameStats stats_;
    // The frame's working lists, kept from frame to frame so that a steady frame allocates
    // nothing.
    std::vector<Camera*> cameras_;
    std::vector<CameraItem> cameraItems_;
    std::vector<Ref<Camera>> cameraOrder_;
    std::vector<Renderer*> renderers_;
    std::vector<DrawItem> items_;
    std::vector<std::uint64_t> overlayIds_;
};

}  // namespace stagehand
