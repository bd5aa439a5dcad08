// The app's look on dark stages: colours and sizes shared by the shell's screens and dialogs
// (canvas units of the 1080 x 1920 reference). Plain constants.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/ui_builder.h"

namespace stagehand::theme {

inline constexpr Color kBackground{0.07f, 0.08f, 0.11f, 1};
inline constexpr Color kPanel = UiLook::kPanel;
inline constexpr Color kButton = UiLook::kButton;
inline constexpr Color kHelpButton{0.19f, 0.17f, 0.16f, 1};
inline constexpr Color kAccent = UiLook::kAccent;  // #e67531
inline constexpr Color kText = UiLook::kText;
inline constexpr Color kDimText{0.62f, 0.64f, 0.70f, 1};
// The reading page of the text screen: dim enough not to glare in a dark venue (relative
// luminance 0.32), with black text at 7.4:1 and headings and links in a dark rust at 5:1.
inline constexpr Color kPage{0.64f, 0.60f, 0.52f, 1};
inline constexpr Color kPageAccent{0.31f, 0.11f, 0.024f, 1};  // #4f1c06
inline constexpr Color kScrim{0, 0, 0, 0.6f};

inline constexpr float kTitleSize = 84;
inline constexpr float kSectionSize = 40;
inline constexpr float kHeaderHeight = 170;

}  // namespace stagehand::theme
