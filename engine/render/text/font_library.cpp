// The four DejaVu Sans faces through FreeType: metrics per em from the unscaled outlines (so that
// layout does not depend on the rasterisation size), and bitmaps rendered with light hinting
// into the glyph atlas. Main thread only.
#include "engine/render/text/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace stagehand {
namespace {

constexpr std::array<const char*, 4> kFaceFiles = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                                   "DejaVuSans-Oblique.ttf",
                                                   "DejaVuSans-BoldOblique.ttf"};
constexpr int kMaxRasterSize = 256;

std::size_t styleIndex(FontStyle style) {
    return static_cast<std::size_t>(style) & 3u;
}

}  // namespace

struct FontLibrary::Faces {
    FT_Library library = nullptr;
    std::array<FT_Face, 4> faces{};
    std::array<FaceMetrics, 4> metrics{};
    std::array<float, 4> unitsPerEm{1, 1, 1, 1};
    std::array<int, 4> currentPixelSize{};
    std::unordered_map<std::uint64_t, GlyphMetrics> glyphs;
    std::unordered_map<std::uint64_t, AtlasGlyph> rasters;

    ~Faces() {
        for (FT_Face f : faces)
            if (f) FT_Done_Face(f);
        if (library) FT_Done_FreeType(library);
    }
};

FontLibrary::FontLibrary(const std::filesystem::path& folder)
    : faces_(std::make_unique<Faces>()), atlas_(std::make_unique<GlyphAtlas>()) {
    if (FT_Init_FreeType(&faces_->library) != 0) {
        error_ = "FreeType could not start";
        faces_->library = nullptr;
        log::error("Fonts: " + error_);
        return;
    }
    for (std::size_t i = 0; i < kFaceFiles.size(); ++i) {
        std::filesystem::path file = folder / kFaceFiles[i];
        FT_Face face = nullptr;
        if (FT_New_Face(faces_->library, file.string().c_str(), 0, &face) != 0) {
            error_ += (error_.empty() ? "" : "; ") + std::string("cannot read ") + file.string();
            continue;
        }
        faces_->faces[i] = face;
        auto em = static_cast<float>(face->units_per_EM > 0 ? face->units_per_EM : 2048);
        faces_->unitsPerEm[i] = em;
        FaceMetrics& m = faces_->metrics[i];
        m.ascender = static_cast<float>(face->ascender) / em;
        m.descender = -static_cast<float>(face->descender) / em;
        m.lineHeight = static_cast<float>(face->height) / em;
        m.underlinePosition = -static_cast<float>(face->underline_position) / em;
        m.underlineThickness = std::max(static_cast<float>(face->underline_thickness) / em, 0.02f);
    }
    if (!error_.empty()) log::error("Fonts: " + error_);
}

FontLibrary::~FontLibrary() = default;

FontLibrary& FontLibrary::shared() {
    static FontLibrary library(defaultFolder());
    return library;
}

std::filesystem::path FontLibrary::defaultFolder() {
    std::filesystem::path underResources = resources::root() / "Fonts";
    std::error_code ec;
    if (!resources::root().empty() && std::filesystem::exists(underResources / kFaceFiles[0], ec))
        return underResources;
#ifdef STAGEHAND_BUILD_FONT_DIR
    return STAGEHAND_BUILD_FONT_DIR;
#else
    return underResources;
#endif
}

const FaceMetrics& FontLibrary::metrics(FontStyle style) const {
    return faces_->metrics[styleIndex(style)];
}

GlyphMetrics FontLibrary::glyph(FontStyle style, char32_t codepoint) {
    std::size_t s = styleIndex(style);
    FT_Face face = faces_->faces[s];
    if (!face) return {};
    std::uint64_t key = (std::uint64_t{s} << 32) | codepoint;
    if (auto it = faces_->glyphs.find(key); it != faces_->glyphs.end()) return it->second;
    GlyphMetrics g;
    g.glyphIndex = FT_Get_Char_Index(face, codepoint);
    if (FT_Load_Glyph(face, g.glyphIndex, FT_LOAD_NO_SCALE) == 0)
        g.advance = static_cast<float>(face->glyph->advance.x) / faces_->unitsPerEm[s];
    faces_->glyphs.emplace(key, g);
    return g;
}

float FontLibrary::kerning(FontStyle style, std::uint32_t leftGlyph, std::uint32_t rightGlyph) {
    std::size_t s = styleIndex(style);
    FT_Face face = faces_->faces[s];
    if (!face || !FT_HAS_KERNING(face) || leftGlyph == 0 || rightGlyph == 0) return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(face, leftGlyph, rightGlyph, FT_KERNING_UNSCALED, &k) != 0) return 0;
    return static_cast<float>(k.x) / faces_->unitsPerEm[s];
}

int FontLibrary::rasterSize(float pixels) {
    if (!(pixels > 1)) return 1;
    return pixels >= kMaxRasterSize ? kMaxRasterSize : static_cast<int>(std::lround(pixels));
}

const AtlasGlyph& FontLibrary::raster(FontStyle style, std::uint32_t glyphIndex, int pixelSize) {
    static const AtlasGlyph nothing;
    std::size_t s = styleIndex(style);
    FT_Face face = faces_->faces[s];
    if (!face) return nothing;
    int size = std::clamp(pixelSize, 1, kMaxRasterSize);
    std::uint64_t key = (std::uint64_t{s} << 56) | (std::uint64_t(size) << 32) | glyphIndex;
    if (auto it = faces_->rasters.find(key); it != faces_->rasters.end()) return it->second;
    AtlasGlyph placed;
    if (faces_->currentPixelSize[s] != size) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
        faces_->currentPixelSize[s] = size;
    }
    if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_Bitmap& b = face->glyph->bitmap;
        placed = atlas_->place(b.buffer, static_cast<int>(b.width), static_cast<int>(b.rows),
                               b.pitch, face->glyph->bitmap_left, face->glyph->bitmap_top);
    }
    return faces_->rasters.emplace(key, placed).first->second;
}

}  // namespace stagehand
