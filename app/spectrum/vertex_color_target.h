// What a colour driver colours on a vertex of a vector shape: a main and a resting colour that the
// shape's vertex colour element passes on to its vertex each frame. The spectrum engine knows only
// this; the vector shapes build on it. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace stagehand {

class VertexColorTarget : public Component {
  public:
    Color mainColor = Color::white();
    Color restingColor = Color::black();
};

}  // namespace stagehand
