// The list of rings both feedback screens show: eight rows in a scroll list from `top` (canvas
// units below the safe area's top) to the bottom, each a two-line text and a "Notch" button
// calling onNotch with its row, all hidden until their controller fills them. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <functional>

#include "app/feedback/feedback_detector.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

namespace stagehand {

class TextLabel;

struct RingRows {
    std::array<Ref<TextLabel>, FeedbackDetector::kMaxCandidates> rows;
    std::array<Ref<SceneObject>, FeedbackDetector::kMaxCandidates> entries;
};

inline constexpr float kRingMargin = 24;

RingRows makeRingList(SceneObject& safe, float top, std::function<void(std::size_t)> onNotch);

}  // namespace stagehand
