// The frame counter.
#include "app/navigation/fps.h"

#include "engine/core/world.h"

namespace stagehand {

void FPS::onStart() {
    timeSnapshot = static_cast<float>(world().clock().sinceStart);
    frameCount = 0;
}

void FPS::UpdateFPS() {
    const auto now = static_cast<float>(world().clock().sinceStart);
    if (now - timeSnapshot >= 1.0f) {
        if (TextLabel* t = fpsText.get()) t->text = std::to_string(frameCount) + " FPS";
        frameCount = 0;
        timeSnapshot = now;
    }
    ++frameCount;
}

}  // namespace stagehand
