// A sprite: a region of a texture with a pivot, a pixel density and borders for nine-slice
// stretching. Plain value type; main thread (it shares its texture).
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace stagehand {

struct Sprite {
    std::shared_ptr<const Texture> texture;
    Rect region;                // in texture pixels, lower-left origin
    Vec2 pivot{0.5f, 0.5f};     // fraction of the region
    float pixelsPerUnit = 100;  // texture pixels per world unit
    Vec4 border;                // nine-slice borders in pixels: left, bottom, right, top

    // The whole texture.
    static Sprite whole(std::shared_ptr<const Texture> texture, float pixelsPerUnit = 100);
    // A PNG among the resources, whole; a sprite without texture and a log line when missing.
    static Sprite loadResource(std::string_view resourcePath, float pixelsPerUnit = 100);

    bool valid() const { return texture != nullptr; }
    // The region as texture coordinates 0..1.
    Rect uvRect() const;
    // The size in world units.
    Vec2 worldSize() const;
};

}  // namespace stagehand
