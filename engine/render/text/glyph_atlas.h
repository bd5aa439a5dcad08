// A glyph atlas: coverage textures (pages) into which glyph bitmaps are packed in shelves, each
// placed once and reused. Each page also holds a small block of full coverage, through which
// flat fills can be drawn with the page's texture and so share a batch with text. Main thread
// only. The atlas owns its pages; layouts refer to a page by
// index, and pages are never moved or cleared while the atlas lives.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace stagehand {

// A placed bitmap: which page, its texture rectangle, and how it sits against the pen position
// (pixels: left bearing, top above the baseline, size).
struct AtlasGlyph {
    int page = -1;  // -1: nothing to draw (a space)
    Rect uv;
    int left = 0, top = 0, width = 0, height = 0;
};

class GlyphAtlas {
  public:
    explicit GlyphAtlas(int pageSize = 1024);

    // Copies a bitmap (rows top first, `pitch` bytes apart) into a page; a bitmap larger than a
    // page is refused (page -1, a log line).
    AtlasGlyph place(const std::uint8_t* rows, int width, int height, int pitch, int left, int top);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    // The texture of a page; none for an index out of range.
    std::shared_ptr<const Texture> page(int index) const;
    int pageSize() const { return pageSize_; }
    // The first page (made if there is none yet) and the texture coordinate of its block of full
    // coverage.
    std::shared_ptr<const Texture> solidPage();
    Vec2 solidTexel() const;

  private:
    struct Shelf {
        int y, height, x;
    };
    struct Page {
        std::shared_ptr<Texture> texture;
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
    };
    Page& addPage();

    int pageSize_;
    std::vector<Page> pages_;
};

}  // namespace stagehand
