// Shelf packing of glyph bitmaps into coverage pages. Main thread only.
#include "engine/render/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace stagehand {
namespace {

constexpr int kPadding = 1;  // empty pixels between glyphs, so linear filtering does not bleed
// The block of full coverage in each page's lower-left corner; sampled at its centre, linear
// filtering reads only full texels.
constexpr int kSolidBlock = 3;

}  // namespace

GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(std::max(pageSize, 64)) {}

GlyphAtlas::Page& GlyphAtlas::addPage() {
    pages_.push_back(
        {std::make_shared<Texture>(pageSize_, pageSize_, TextureFormat::Coverage8), {}, 0});
    Page& p = pages_.back();
    std::uint8_t* pixels = p.texture->mutablePixels();
    for (int row = 0; row < kSolidBlock; ++row)
        std::memset(pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(pageSize_),
                    255, kSolidBlock);
    p.texture->markChanged();
    // The block takes the start of the first shelf.
    p.shelves.push_back({0, kSolidBlock + kPadding, kSolidBlock + kPadding});
    p.nextShelfY = kSolidBlock + kPadding;
    return p;
}

std::shared_ptr<const Texture> GlyphAtlas::solidPage() {
    if (pages_.empty()) addPage();
    return pages_.front().texture;
}

Vec2 GlyphAtlas::solidTexel() const {
    const float centre = static_cast<float>(kSolidBlock) * 0.5f / static_cast<float>(pageSize_);
    return {centre, centre};
}

std::shared_ptr<const Texture> GlyphAtlas::page(int index) const {
    if (index < 0 || index >= pageCount()) return nullptr;
    return pages_[static_cast<std::size_t>(index)].texture;
}

AtlasGlyph GlyphAtlas::place(const std::uint8_t* rows, int width, int height, int pitch, int left,
                             int top) {
    AtlasGlyph glyph;
    glyph.left = left;
    glyph.top = top;
    glyph.width = width;
    glyph.height = height;
    if (width <= 0 || height <= 0 || !rows) return glyph;
    int w = width + kPadding, h = height + kPadding;
    if (w > pageSize_ || h > pageSize_ - kSolidBlock - kPadding) {
        log::warning("Glyph atlas: a glyph of " + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels is larger than a page; not drawn");
        return glyph;
    }
    // First shelf of a page that is tall enough and has room, else a new shelf, else a new page.
    Page* target = nullptr;
    Shelf* shelf = nullptr;
    for (Page& p : pages_) {
        for (Shelf& s : p.shelves)
            if (s.height >= h && s.height <= h + h / 2 + 2 && s.x + w <= pageSize_) {
                shelf = &s;
                break;
            }
        if (!shelf && p.nextShelfY + h <= pageSize_) {
            p.shelves.push_back({p.nextShelfY, h, 0});
            p.nextShelfY += h;
            shelf = &p.shelves.back();
        }
        if (shelf) {
            target = &p;
            break;
        }
    }
    if (!target) {
        target = &addPage();
        target->shelves.push_back({target->nextShelfY, h, 0});
        target->nextShelfY += h;
        shelf = &target->shelves.back();
    }
    int x = shelf->x, y = shelf->y;
    shelf->x += w;
    // Bitmap rows come top first; the texture's rows go bottom first, so the glyph is flipped.
    std::uint8_t* pixels = target->texture->mutablePixels();
    for (int row = 0; row < height; ++row) {
        int destRow = y + (height - 1 - row);
        std::memcpy(
            pixels + static_cast<std::size_t>(destRow) * static_cast<std::size_t>(pageSize_) + x,
            rows + static_cast<std::ptrdiff_t>(row) * pitch, static_cast<std::size_t>(width));
    }
    target->texture->markChanged();
    auto size = static_cast<float>(pageSize_);
    glyph.page = static_cast<int>(target - pages_.data());
    glyph.uv = {static_cast<float>(x) / size, static_cast<float>(y) / size,
                static_cast<float>(width) / size, static_cast<float>(height) / size};
    return glyph;
}

}  // namespace stagehand
