// Copies a template object at this object's world placement, as a root, on every level call
// whose level is not exactly zero (so once per frame while the level is up, or on beats with a
// beat-gated driver). Without a template it does nothing. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class PropertyDriver;
class SceneObject;

class SpawnHandler : public Component {
    STAGEHAND_COMPONENT(SpawnHandler)

  public:
    Ref<SceneObject> noteObject;

    void OnLevel(PropertyDriver& driver);
};

}  // namespace stagehand
