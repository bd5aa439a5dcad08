// The app's fonts: the four faces of DejaVu Sans (regular, bold, oblique, bold-oblique) through
// FreeType, with per-em metrics for layout and glyph bitmaps rasterised on demand into a glyph
// atlas. Main thread only. The library owns its faces and atlas; the shared library lives for
// the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/text/glyph_atlas.h"

namespace stagehand {

enum class FontStyle { Regular = 0, Bold = 1, Oblique = 2, BoldOblique = 3 };

constexpr FontStyle fontStyle(bool bold, bool italic) {
    return static_cast<FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}

// Sizes as fractions of the font size (the em).
struct FaceMetrics {
    float ascender = 0.76f;          // above the baseline
    float descender = 0.24f;         // below the baseline (positive)
    float lineHeight = 1.16f;        // baseline to baseline
    float underlinePosition = 0.1f;  // below the baseline
    float underlineThickness = 0.05f;
};

struct GlyphMetrics {
    std::uint32_t glyphIndex = 0;
    float advance = 0;  // per em
};

class FontLibrary {
  public:
    // Loads the four faces from a folder holding DejaVuSans.ttf, DejaVuSans-Bold.ttf,
    // DejaVuSans-Oblique.ttf and DejaVuSans-BoldOblique.ttf. A missing face logs an error;
    // text in it then lays out with default metrics and no glyphs.
    explicit FontLibrary(const std::filesystem::path& folder);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The library of the run, loaded on first use from defaultFolder().
    static FontLibrary& shared();
    // "Fonts" under the resource root when it holds the faces, else the fonts copied by the build.
    static std::filesystem::path defaultFolder();

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    const FaceMetrics& metrics(FontStyle style) const;
    GlyphMetrics glyph(FontStyle style, char32_t codepoint);
    // Kerning between two glyphs, per em (negative pulls them together).
    float kerning(FontStyle style, std::uint32_t leftGlyph, std::uint32_t rightGlyph);
    // The whole-pixel size glyphs are rasterised at for a font size in screen pixels
    // (1 to 256: larger text is drawn from 256-pixel bitmaps).
    static int rasterSize(float pixels);
    // The glyph's bitmap at a size in whole pixels, placed in the atlas (made on first use).
    const AtlasGlyph& raster(FontStyle style, std::uint32_t glyphIndex, int pixelSize);

    GlyphAtlas& atlas() { return *atlas_; }

  private:
    struct Faces;
    std::unique_ptr<Faces> faces_;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::string error_;
};

}  // namespace stagehand
