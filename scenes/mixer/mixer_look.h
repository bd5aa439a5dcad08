// The mixer screen's look: colours and sizes of the console (units of its 1920 x 1080 design,
// which is scaled to fit whatever screen shows it), on top of the shell's theme. Plain constants.
#pragma once

#include "app/look/theme.h"
#include "engine/core/math.h"

namespace stagehand::mixer_look {

inline constexpr Vec2 kReference{1920, 1080};
inline constexpr float kHeaderHeight = 130;
inline constexpr float kMargin = 20;

inline constexpr Color kStrip{0.16f, 0.17f, 0.21f, 1};
inline constexpr Color kKnobSkirt{0.09f, 0.09f, 0.11f, 1};
inline constexpr Color kKnobCap{0.30f, 0.31f, 0.36f, 1};
inline constexpr Color kKnobTick{0.45f, 0.47f, 0.52f, 1};
inline constexpr Color kSoloMark{0.98f, 0.80f, 0.20f, 1};
inline constexpr Color kMuteMark{0.90f, 0.22f, 0.20f, 1};
inline constexpr Color kFaderFill = theme::withAlpha(theme::kAccent, 0.45f);
inline constexpr Color kMeterGreen{0.25f, 0.80f, 0.35f, 1};
inline constexpr Color kMeterYellow{0.95f, 0.80f, 0.20f, 1};
inline constexpr Color kMeterRed{0.92f, 0.25f, 0.20f, 1};
inline constexpr Color kStatusBox{0.04f, 0.04f, 0.06f, 0.92f};

// The smallest side of anything a finger presses: 9 mm at 96 dpi on the smallest screen the
// console fits (800 x 480, where a design unit is 0.42 pixels).
inline constexpr float kTouchTarget = 84;

// The master section, and a channel strip and what is in it: three strips and the master fit
// the design's width side by side.
inline constexpr float kMasterWidth = 340;
inline constexpr Vec2 kStripSize{486, 870};
inline constexpr float kStripGap = 20;
inline constexpr float kKnobDiameter = 100;
inline constexpr Vec2 kKnobCell{160, 170};
inline constexpr float kFaderLength = 700;

// The status box beside a knob while it turns.
inline constexpr Vec2 kStatusBoxSize{260, 120};

}  // namespace stagehand::mixer_look
