// The finger hint: on the first three visits of a screen (counted across runs in the stored
// setting "FingerShows") a finger picture bobs up and down by `distance` around its place,
// shrinks from its fifth turn on and stops after its tenth. Main thread only; lives with its
// scene, and a scene change ends the animation.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/ui/widgets/button.h"

namespace stagehand {

class animateFinger : public Component {
    STAGEHAND_COMPONENT(animateFinger)
  public:
    static constexpr const char* kShowsKey = "FingerShows";

    Ref<Button> finger;
    std::int32_t distance = 10;
    Vec3 position;
    Vec3 scale;
    bool direction = false;  // false: moving up
    float upperBounds = 0;
    float lowerBounds = 0;
    bool debug = false;
    std::int32_t fingerShows = 0;
    std::int32_t iterations = 0;

    void onStart() override;
    Routine Animate();

  private:
    void applyPosition();
};

}  // namespace stagehand
