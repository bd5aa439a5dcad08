// The feedback finder screen ("FeedbackFinder"; the reference page on feedback is "Feedback"):
// the rings the finder hears on the microphone, newest first, each with its "Notch", and a way to
// the ringing trainer ("RingOut"): a vocal strip that really rings, rung out with the finder's
// notches and scored by measurement. Main thread only.
#pragma once

namespace stagehand {

class Scene;

inline constexpr const char* kFeedbackSceneName = "FeedbackFinder";
inline constexpr const char* kRingOutSceneName = "RingOut";

void buildFeedbackScene(Scene& scene);
void buildRingOutScene(Scene& scene);

}  // namespace stagehand
