// A texture: pixels that draws can sample, kept in memory and uploaded by the backend when first
// used or after a change. Main thread only. Shared by whoever holds it (std::shared_ptr); the
// backend's GPU copy is dropped after the last holder lets go.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/image.h"

namespace stagehand {

enum class TextureFormat {
    Rgba8,      // colour with alpha
    Coverage8,  // one channel read as alpha over white (glyph atlases, masks)
};

enum class TextureFilter { Linear, Nearest };

class Texture {
  public:
    // A colour texture with the image's pixels.
    explicit Texture(Image image, TextureFilter filter = TextureFilter::Linear);
    // A coverage texture of this size, all zero.
    Texture(int width, int height, TextureFormat format,
            TextureFilter filter = TextureFilter::Linear);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A PNG among the resources as a texture; none and a log line when missing.
    static std::shared_ptr<Texture> loadResource(std::string_view resourcePath);
    // One opaque white pixel: what untextured UI images sample.
    static const std::shared_ptr<Texture>& white();

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    TextureFilter filter() const { return filter_; }
    int bytesPerPixel() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }
    // Rows bottom first.
    const std::uint8_t* pixels() const { return pixels_.data(); }
    // For writing: call markChanged() after changing the pixels.
    std::uint8_t* mutablePixels() { return pixels_.data(); }
    void markChanged() { ++revision_; }

    // Unique for the run; the backend keys its GPU copy by it.
    std::uint64_t id() const { return id_; }
    // Grows with every change; the backend uploads again when it differs from its copy's.
    std::uint64_t revision() const { return revision_; }

    // The ids of textures destroyed since the last call (the backend frees their GPU copies).
    static std::vector<std::uint64_t> takeReleasedIds();

  private:
    int width_ = 0, height_ = 0;
    TextureFormat format_;
    TextureFilter filter_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
    std::uint64_t revision_ = 1;
};

}  // namespace stagehand
