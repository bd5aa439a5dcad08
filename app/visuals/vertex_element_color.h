// The component on a level object through which a colour driver colours one vertex of a vector
// shape: each frame it copies its two colours into its element of the shape that it feeds. The
// shape is held weakly, so a shape the builder has dropped is simply not fed. Main thread only.
#pragma once

#include <memory>

#include "app/spectrum/vertex_color_target.h"

namespace stagehand {

class VectorShape;

class VertexElementColor : public VertexColorTarget {
    STAGEHAND_COMPONENT(VertexElementColor)

  public:
    int index = 0;
    // The shape that it feeds; set by the shape when it is made.
    std::weak_ptr<VectorShape> vectorShape;

    void onFrame() override;
};

}  // namespace stagehand
