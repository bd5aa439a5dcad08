// The component a driver acts on (a rigid body, a particle emitter), taken from the driver's own
// object at its start. When there is none the warning is logged with the driver's object as
// context and the driver is marked as missing its component, so it does nothing from then on.
// Main thread only.
#pragma once

#include <string_view>

#include "app/spectrum/property_driver.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace stagehand {

template <class T>
T* findDrivenComponent(PropertyDriver& driver, std::string_view warning) {
    T* component = driver.object().find<T>();
    if (!component) {
        log::warning(warning, &driver.object());
        driver.componentMissing = true;
    }
    return component;
}

}  // namespace stagehand
