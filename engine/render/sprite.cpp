// Sprites: texture coordinates and world size of a texture region. Main thread.
#include "engine/render/sprite.h"

namespace stagehand {

Sprite Sprite::whole(std::shared_ptr<const Texture> texture, float pixelsPerUnit) {
    Sprite s;
    if (texture)
        s.region = {0, 0, static_cast<float>(texture->width()),
                    static_cast<float>(texture->height())};
    s.texture = std::move(texture);
    s.pixelsPerUnit = pixelsPerUnit;
    return s;
}

Sprite Sprite::loadResource(std::string_view resourcePath, float pixelsPerUnit) {
    return whole(Texture::loadResource(resourcePath), pixelsPerUnit);
}

Rect Sprite::uvRect() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    auto w = static_cast<float>(texture->width());
    auto h = static_cast<float>(texture->height());
    return {region.x / w, region.y / h, region.width / w, region.height / h};
}

Vec2 Sprite::worldSize() const {
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {region.width / ppu, region.height / ppu};
}

}  // namespace stagehand
