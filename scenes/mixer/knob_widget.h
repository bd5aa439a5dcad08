// A knob of the mixer screen as an object tree: a round skirt with scale dots, a cap, the pointer
// image (the indicator, whose rotation shows the angle) and a caption below, with its
// KnobHandler, which the caller sets up. Main thread only; everything made belongs to `parent`.
#pragma once

#include <string>

#include "app/mixer/knob_handler.h"
#include "engine/core/scene_object.h"

namespace stagehand {

// The knob centred at `centre` (canvas units from the parent's top-left corner, y down).
KnobHandler& makeKnob(SceneObject& parent, const std::string& name, const std::string& caption,
                      Vec2 centre);

// Places a rectangle by its centre, measured from the parent's top-left corner (y down).
void placeFromTopLeft(UiRect& rect, Vec2 centre, Vec2 size);

}  // namespace stagehand
