// A group whose opacity multiplies that of everything below it, and which can make everything
// below it inert (not operable) or transparent to the pointer. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace stagehand {

class SceneObject;

class OpacityGroup : public Component {
    STAGEHAND_COMPONENT(OpacityGroup)

  public:
    float opacity = 1;
    bool interactable = true;  // false: buttons, toggles, sliders and scroll views below are inert
    bool catchesInput = true;  // false: the pointer passes through everything below

    void setOpacity(float value) { opacity = value; }
};

// The product of the opacities of the live groups from the object up to the root.
float groupOpacity(const SceneObject& object);
// Whether every live group from the object up lets its elements be operated.
bool groupsAllowInteraction(const SceneObject& object);
// Whether every live group from the object up lets the pointer hit its elements.
bool groupsCatchInput(const SceneObject& object);

}  // namespace stagehand
