// The "Remote Meters" screen ("RemoteMeters"): the shell's frame with the event's points, worst
// first, and the meter of a tapped point. Main thread only.
#pragma once

namespace stagehand {

class Scene;

inline constexpr const char* kRemoteMetersSceneName = "RemoteMeters";

void buildRemoteMetersScene(Scene& scene);

}  // namespace stagehand
