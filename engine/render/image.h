// An image in memory: RGBA, 8 bits a channel, readable and writable pixel by pixel; PNG loading
// and saving. Row 0 is the bottom row, as in the framebuffer. Any thread, one owner at a time;
// the image owns its pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace stagehand {

class Image {
  public:
    Image() = default;
    Image(int width, int height, Color fill = Color::clear());

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // The pixel at column x, row y (row 0 at the bottom), channels 0..1. Outside the image:
    // (0, 0, 0, 0) and a log line.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color color);
    // The same, as 8-bit channels r, g, b, a.
    std::uint32_t pixelBytes(int x, int y) const;
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Rows bottom first, 4 bytes a pixel.
    const std::uint8_t* data() const { return pixels_.data(); }
    std::uint8_t* data() { return pixels_.data(); }
    std::size_t byteSize() const { return pixels_.size(); }

    // PNG of any colour type and bit depth, converted to 8-bit RGBA. On failure: none, and the
    // failure's description in error.
    static std::optional<Image> loadPng(const std::filesystem::path& file, std::string* error);
    // A PNG among the app's resources ("Textures/Mask"); none and a log line when missing.
    static std::optional<Image> loadResource(std::string_view resourcePath);
    bool savePng(const std::filesystem::path& file, std::string* error) const;

    bool operator==(const Image&) const = default;

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace stagehand
