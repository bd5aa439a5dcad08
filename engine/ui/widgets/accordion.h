// An accordion: the toggle on a list entry's heading that opens the entry to show its body and
// closes it to the heading alone. It is a toggle whose mark is the body: pressing the heading
// flips it, and the body object is shown only while it is on, so the layout groups around it
// (which skip inactive children) grow and shrink with it. An optional indicator label shows one
// sign while open and another while closed. Main thread only; the body and the indicator belong
// to the entry.
#pragma once

#include <string>

#include "engine/ui/label.h"
#include "engine/ui/widgets/toggle.h"

namespace stagehand {

class Accordion : public Toggle {
    STAGEHAND_COMPONENT(Accordion)

  public:
    Ref<Label> indicator;                   // shows openSign or closedSign
    std::string openSign = "\xE2\x88\x92";  // a minus sign
    std::string closedSign = "+";

    // The object shown while open (the toggle's mark).
    void setBody(SceneObject& body);
    SceneObject* body() const { return mark.get(); }

    // The state colours, and the sign for the state (before the frame is drawn).
    void onAfterFrame() override;
};

}  // namespace stagehand
