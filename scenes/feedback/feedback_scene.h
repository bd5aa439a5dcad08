// The feedback finder screen ("FeedbackFinder"; the reference page on feedback is "Feedback"): the
// shell's frame with the list of rings the finder hears on the microphone, newest first, each with
// its "Notch". Main thread only.
#pragma once

namespace stagehand {

class Scene;

inline constexpr const char* kFeedbackSceneName = "FeedbackFinder";

void buildFeedbackScene(Scene& scene);

}  // namespace stagehand
