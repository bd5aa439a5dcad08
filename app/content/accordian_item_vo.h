// The part of a list entry template that the list fills in: its heading and its text labels,
// set in the template. Main thread only; the labels belong to the entry.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/label.h"

namespace stagehand {

class AccordianItemVO : public Component {
    STAGEHAND_COMPONENT(AccordianItemVO)

  public:
    Ref<RichTextLabel> heading;
    Ref<RichTextLabel> text;
};

}  // namespace stagehand
