// The PNG loader: any bytes give an image or a described failure; an image has a size within
// the limit and four bytes a pixel.
#include "engine/render/image.h"
#include "fuzz_support.h"

using namespace stagehand;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InputFile input(data, size);
    std::string error;
    const std::optional<Image> image = Image::loadPng(input.path(), &error);
    if (!image) {
        fuzz::check(!error.empty(), "a refused image says why");
        return 0;
    }
    fuzz::check(image->width() > 0 && image->height() > 0, "an image has a size");
    fuzz::check(image->width() <= 16384 && image->height() <= 16384, "images keep to the limit");
    fuzz::check(image->byteSize() == std::size_t(image->width()) * std::size_t(image->height()) * 4,
                "four bytes a pixel");
    return 0;
}
