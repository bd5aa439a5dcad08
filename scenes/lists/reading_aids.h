// Placing the reading aids on a screen with a scrolling text or list: the remembered scroll
// position (stored whenever the view moves), pinch zoom of the content (which can then be panned
// sideways) and, when a label is given, its links opened by a tap. Main thread only; the
// components belong to the screen's objects.
#pragma once

#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"

namespace stagehand {

// `host` is an object of the screen's canvas (it gets the scroll position and link components).
void addReadingAids(SceneObject& host, const ScrollList& scroll, RichTextLabel* linkText = nullptr);

}  // namespace stagehand
