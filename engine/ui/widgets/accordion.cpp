// Accordions. Main thread only.
#include "engine/ui/widgets/accordion.h"

#include "engine/core/scene_object.h"

namespace stagehand {

void Accordion::setBody(SceneObject& body) {
    mark = &body;
    setOnQuietly(isOn());  // shows or hides it for the current state
}

void Accordion::onAfterFrame() {
    Toggle::onAfterFrame();
    if (Label* sign = indicator.get()) sign->text = isOn() ? openSign : closedSign;
}

}  // namespace stagehand
