// What the device and its screen are like: device type, display size in pixels, density,
// orientation and the safe area. A service owned by the world; main thread only. The app runner
// feeds it the window's size; components read it and may turn the screen.
//
// Screen coordinates throughout the engine are pixels from the bottom-left corner, y up.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/service.h"

namespace stagehand {

class World;

enum class DeviceType { Desktop, Handheld };

// Landscape is portrait turned counter-clockwise (the phone's top edge points left).
enum class ScreenOrientation { Portrait, Landscape };

class Platform : public Service {
  public:
    ServiceSlot slot() const override { return ServiceSlot::Platform; }
    // Asks the host (the desktop window) for a new size in pixels.
    using ResizeRequest = std::function<void(int width, int height)>;

    Platform() = default;
    Platform(DeviceType device, int screenWidth, int screenHeight, float dpi = kDefaultDpi);

    // The first platform service of the world, or null.
    static Platform* of(const World& world);

    DeviceType deviceType() const { return device_; }
    void setDeviceType(DeviceType device) { device_ = device; }
    bool isDesktop() const { return device_ == DeviceType::Desktop; }

    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    Vec2 screenSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // The window or screen now has this size (sizes below 1 pixel are taken as 1).
    void setScreenSize(int width, int height);

    // Dots per inch of the display, and the same as pixels per centimetre.
    float dpi() const { return dpi_; }
    void setDpi(float dpi);
    float pixelsPerCentimetre() const { return dpi_ / 2.54f; }

    ScreenOrientation orientation() const { return orientation_; }
    // Turns the screen. Where a host window can be resized (the desktop) a turn between
    // portrait and landscape swaps the window's width and height, at once.
    void setOrientation(ScreenOrientation orientation);
    // The part of the screen the app's screens are drawn in, in pixels from the bottom-left
    // corner: the whole screen, except on a desktop whose window keeps its size (no resize
    // request) and lies the other way from the orientation asked for: there a box of the
    // window's shape turned, centred (a portrait screen pillar-boxed in a landscape window, a
    // landscape one letter-boxed in a portrait window).
    Rect screenBox() const;
    void setResizeRequest(ResizeRequest request) { resize_ = std::move(request); }

    // The part of the screen free of cut-outs, rounded corners and system bars, in pixels from the
    // bottom-left corner: the whole screen unless overridden.
    Rect safeArea() const;
    void overrideSafeArea(Rect area) { safeAreaOverride_ = area; }
    void clearSafeAreaOverride() { safeAreaOverride_.reset(); }

    static constexpr float kDefaultDpi = 96.0f;

  private:
    DeviceType device_ = DeviceType::Desktop;
    int width_ = 540;
    int height_ = 960;
    float dpi_ = kDefaultDpi;
    ScreenOrientation orientation_ = ScreenOrientation::Portrait;
    bool orientationAsked_ = false;
    std::optional<Rect> safeAreaOverride_;
    ResizeRequest resize_;
};

const char* deviceTypeName(DeviceType device);
// "desktop" or "handheld"; empty when the word is neither.
std::optional<DeviceType> parseDeviceType(std::string_view word);

}  // namespace stagehand
