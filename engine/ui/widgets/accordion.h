// An accordion: the switch on a list entry's heading that opens the entry to show its body and
// closes it to the heading alone. Pressing the heading flips it; the body object is shown only
// while open, so the layout groups around it (which skip inactive children) grow and shrink with
// it. An optional indicator label shows one sign while open and another while closed. Main thread
// only; the body and the indicator belong to the entry, the change actions to the accordion.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/label.h"
#include "engine/ui/widgets/pressable.h"

namespace stagehand {

class Accordion : public Pressable {
    STAGEHAND_COMPONENT(Accordion)

  public:
    using ChangeAction = std::function<void(bool open)>;

    Ref<SceneObject> body;                  // shown while open
    Ref<Label> indicator;                   // shows openSign or closedSign
    std::string openSign = "\xE2\x88\x92";  // a minus sign
    std::string closedSign = "+";

    bool isOpen() const { return open_; }
    // Opens or closes it; the change actions run when the state changes.
    void setOpen(bool open);
    // The same without running the change actions (setting up an entry).
    void setOpenQuietly(bool open);
    void addChangeAction(ChangeAction action) { actions_.push_back(std::move(action)); }

    void pressed(const PointerEvent&) override;
    void onCreated() override { show(); }

  private:
    void show();
    bool open_ = false;
    std::vector<ChangeAction> actions_;
};

}  // namespace stagehand
