// The ticks of the current soundcheck, kept in the settings store ("SoundcheckTicks", a JSON
// array of the ticked steps' headings) so that leaving the screen or restarting the app loses
// none. `SoundcheckTick` sits on a checklist entry: at start it shows the stored tick of its
// heading and stores every change. Main thread only; the store is process-wide.
#pragma once

#include <set>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets/toggle.h"

namespace stagehand {

// The headings ticked so far (empty when none, or when the stored value is unreadable).
std::set<std::string> soundcheckTicks();
void setSoundcheckTick(const std::string& heading, bool ticked);
// Clears every tick (a new soundcheck): the stored ones and those on screen.
void clearSoundcheckTicks(World& world);

class SoundcheckTick : public Component {
    STAGEHAND_COMPONENT(SoundcheckTick)

  public:
    Ref<Toggle> tick;
    Ref<RichTextLabel> heading;

    // Shows the stored tick of the heading and starts storing changes.
    void onStart() override;
};

}  // namespace stagehand
