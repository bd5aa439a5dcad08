// The app's look on dark stages: colours and sizes shared by the shell's screens, the dialogs and
// the mixer (canvas units of the 1080 x 1920 reference). The one place the app's colours are
// defined; the engine's UI builders take them through uiLook(). Plain constants.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/ui_look.h"

namespace stagehand::theme {

// A colour from 8-bit channels, as the rich-text markup writes it.
constexpr Color rgb8(int r, int g, int b, float a = 1) {
    return {static_cast<float>(r) / 255, static_cast<float>(g) / 255, static_cast<float>(b) / 255,
            a};
}

inline constexpr Color kBackground{0.07f, 0.08f, 0.11f, 1};
inline constexpr Color kPanel{0.13f, 0.14f, 0.17f, 1};
inline constexpr Color kButton{0.24f, 0.27f, 0.33f, 1};
inline constexpr Color kHelpButton{0.19f, 0.17f, 0.16f, 1};
inline constexpr Color kAccent = rgb8(0xe6, 0x75, 0x31);
inline constexpr Color kText{0.95f, 0.95f, 0.95f, 1};
inline constexpr Color kDimText{0.62f, 0.64f, 0.70f, 1};
// The reading page of the text screen: dim enough not to glare in a dark venue (relative
// luminance 0.32), with black text at 7.4:1 and headings and links in a dark rust at 5:1.
inline constexpr Color kPage{0.64f, 0.60f, 0.52f, 1};
inline constexpr Color kPageAccent = rgb8(0x4f, 0x1c, 0x06);
inline constexpr Color kScrim{0, 0, 0, 0.6f};
// Level bars: green while low, yellow at half height, red at the top.
inline constexpr Color kLevelLow = rgb8(0x3c, 0xc8, 0x5a);
inline constexpr Color kLevelMid = rgb8(0xf0, 0xd2, 0x32);
inline constexpr Color kLevelHigh = rgb8(0xe6, 0x32, 0x28);

inline constexpr float kTitleSize = 84;
inline constexpr float kSectionSize = 40;
inline constexpr float kHeaderHeight = 170;
// The smallest control a finger can press, in units of the 1080-wide design: 48 dp on a phone
// of 400 dpi.
inline constexpr float kTouchTarget = 120;

// The same colour with another opacity.
constexpr Color withAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// The look the engine's builders give the app's elements.
constexpr UiLook uiLook() {
    return UiLook{kPanel, kButton, kAccent, kText};
}

// Rich text showing `text` in the accent colour: "<color=#e67531>text</color>".
std::string accented(std::string_view text);

}  // namespace stagehand::theme
