// Passes a level object's colours on to its element of a vector shape. Main thread.
#include "app/visuals/vertex_element_color.h"

#include "app/visuals/vector_shape.h"

namespace stagehand {

void VertexElementColor::onFrame() {
    const std::shared_ptr<VectorShape> shape = vectorShape.lock();
    if (!shape || index < 0 || static_cast<std::size_t>(index) >= shape->vertexElements.size())
        return;
    VertexElement& element = shape->vertexElements[static_cast<std::size_t>(index)];
    element.mainColor = mainColor;
    element.restingColor = restingColor;
}

}  // namespace stagehand
