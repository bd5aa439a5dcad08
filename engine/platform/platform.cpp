// The platform service: screen, density, orientation and safe area. Main thread only.
#include "engine/platform/platform.h"

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace stagehand {

Platform::Platform(DeviceType device, int screenWidth, int screenHeight, float dpi)
    : device_(device) {
    setScreenSize(screenWidth, screenHeight);
    setDpi(dpi);
    orientation_ = height_ >= width_ ? ScreenOrientation::Portrait : ScreenOrientation::Landscape;
}

Platform* Platform::of(const World& world) {
    return world.service<Platform>();
}

void Platform::setScreenSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
}

void Platform::setDpi(float dpi) {
    if (!(dpi > 0)) {
        log::warning("Display density must be positive; keeping " + std::to_string(dpi_) + " dpi");
        return;
    }
    dpi_ = dpi;
}

void Platform::setOrientation(ScreenOrientation orientation) {
    orientation_ = orientation;
    orientationAsked_ = true;
    const bool wantsPortrait = orientation == ScreenOrientation::Portrait;
    const bool isPortrait = height_ >= width_;
    if (!resize_ || wantsPortrait == isPortrait || width_ == height_) return;
    std::swap(width_, height_);
    resize_(width_, height_);
}

Rect Platform::screenBox() const {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    const bool wantsPortrait = orientation_ == ScreenOrientation::Portrait;
    if (!isDesktop() || !orientationAsked_ || resize_ || width_ == height_ ||
        wantsPortrait == (height_ > width_))
        return {0, 0, w, h};
    if (wantsPortrait) {
        const float boxWidth = h * h / w;
        return {(w - boxWidth) / 2, 0, boxWidth, h};
    }
    const float boxHeight = w * w / h;
    return {0, (h - boxHeight) / 2, w, boxHeight};
}

Rect Platform::safeArea() const {
    if (safeAreaOverride_) return *safeAreaOverride_;
    return {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

const char* deviceTypeName(DeviceType device) {
    return device == DeviceType::Desktop ? "desktop" : "handheld";
}

std::optional<DeviceType> parseDeviceType(std::string_view word) {
    if (word == "desktop") return DeviceType::Desktop;
    if (word == "handheld") return DeviceType::Handheld;
    return std::nullopt;
}

}  // namespace stagehand
