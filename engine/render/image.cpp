// Images in memory and their PNG files, read and written with libpng's simplified interface
// (rows stored bottom first by giving it a negative row stride). Any thread, one owner at a time.
#include "engine/render/image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace stagehand {
namespace {

std::uint8_t toByte(float v) {
    float c = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

float toFloat(std::uint8_t b) {
    return static_cast<float>(b) / 255.0f;
}

// Stride in libpng's units for an RGBA image stored bottom row first.
png_int_32 bottomUpStride(int width) {
    return -static_cast<png_int_32>(width) * 4;
}

// Index of a pixel's first byte; the caller has checked that (x, y) is inside the image.
std::size_t pixelOffset(int x, int y, int width) {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(x)) *
           4;
}

}  // namespace

Image::Image(int width, int height, Color fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) {
    const std::uint8_t rgba[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], rgba, 4);
}

Color Image::pixel(int x, int y) const {
    if (!contains(x, y)) {
        log::warning("Image pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                     ") is outside the " + std::to_string(width_) + " x " +
                     std::to_string(height_) + " image");
        return Color::clear();
    }
    const std::uint8_t* p = &pixels_[pixelOffset(x, y, width_)];
    return {toFloat(p[0]), toFloat(p[1]), toFloat(p[2]), toFloat(p[3])};
}

std::uint32_t Image::pixelBytes(int x, int y) const {
    if (!contains(x, y)) return 0;
    const std::uint8_t* p = &pixels_[pixelOffset(x, y, width_)];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

void Image::setPixel(int x, int y, Color color) {
    if (!contains(x, y)) {
        log::warning("Image pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                     ") is outside the image; not set");
        return;
    }
    std::uint8_t* p = &pixels_[pixelOffset(x, y, width_)];
    p[0] = toByte(color.r);
    p[1] = toByte(color.g);
    p[2] = toByte(color.b);
    p[3] = toByte(color.a);
}

std::optional<Image> Image::loadPng(const std::filesystem::path& file, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, file.string().c_str())) {
        if (error) *error = std::string(png.message) + ": " + file.string();
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    if (png.width > 16384 || png.height > 16384) {
        png_image_free(&png);
        if (error) *error = "Image too large: " + file.string();
        return std::nullopt;
    }
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    // With a negative stride libpng starts at the last row of the buffer.
    if (!png_image_finish_read(&png, nullptr, image.data(), bottomUpStride(image.width()),
                               nullptr)) {
        if (error) *error = std::string(png.message) + ": " + file.string();
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

std::optional<Image> Image::loadResource(std::string_view resourcePath) {
    ResourceFile found = resources::locate(resourcePath, {".png"});
    if (!found.ok()) {
        log::warning(found.error + "Error Reading: " + std::string(resourcePath));
        return std::nullopt;
    }
    std::string error;
    std::optional<Image> image = loadPng(found.path, &error);
    if (!image) log::warning(error + " Error Reading: " + std::string(resourcePath));
    return image;
}

bool Image::savePng(const std::filesystem::path& file, std::string* error) const {
    if (empty()) {
        if (error) *error = "Cannot save an empty image: " + file.string();
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width_);
    png.height = static_cast<png_uint_32>(height_);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, file.string().c_str(), 0, pixels_.data(),
                                 bottomUpStride(width_), nullptr)) {
        if (error) *error = std::string(png.message) + ": " + file.string();
        return false;
    }
    return true;
}

}  // namespace stagehand
