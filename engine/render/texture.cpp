// Textures kept in memory with an id and a revision for the backend's GPU copies, and the list of
// released ids through which the backend learns which copies to free. Main thread only.
#include "engine/render/texture.h"

#include <string>
#include <utility>

#include "engine/core/log.h"

namespace stagehand {
namespace {

std::uint64_t nextTextureId = 1;

// Never freed: textures held by statics are released during shutdown, after other statics may
// already be gone.
std::vector<std::uint64_t>& releasedIds() {
    static auto* ids = new std::vector<std::uint64_t>();
    return *ids;
}

}  // namespace

Texture::Texture(Image image, TextureFilter filter)
    : width_(image.width()),
      height_(image.height()),
      format_(TextureFormat::Rgba8),
      filter_(filter),
      pixels_(image.data(), image.data() + image.byteSize()),
      id_(nextTextureId++) {}

Texture::Texture(int width, int height, TextureFormat format, TextureFilter filter)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      format_(format),
      filter_(filter),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                  (format == TextureFormat::Rgba8 ? 4u : 1u),
              0),
      id_(nextTextureId++) {}

Texture::~Texture() {
    releasedIds().push_back(id_);
}

std::shared_ptr<Texture> Texture::loadResource(std::string_view resourcePath) {
    std::optional<Image> image = Image::loadResource(resourcePath);
    if (!image) return nullptr;
    return std::make_shared<Texture>(std::move(*image));
}

const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> texture =
        std::make_shared<Texture>(Image(1, 1, Color::white()), TextureFilter::Nearest);
    return texture;
}

std::vector<std::uint64_t> Texture::takeReleasedIds() {
    std::vector<std::uint64_t> out;
    out.swap(releasedIds());
    return out;
}

}  // namespace stagehand
