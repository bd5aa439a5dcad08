// The meter screen's "Share live" switch: while on, every second the screen measures goes to the
// broker in the settings as this point's levels (event and point names from the settings,
// "stagehand" and "meter" by default), through a publisher whose queue of unsent seconds lives
// in the user's data folder, so an outage or a restart loses none. Its label says how the link
// stands. Main thread only; the scene links the screen and the label.
#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/platform/message_link.h"

namespace stagehand {

namespace remote {
class RemotePublisher;
}
class MeterScreen;
class TextLabel;

class RemoteShare : public Component {
    STAGEHAND_COMPONENT(RemoteShare)

  public:
    static constexpr const char* kPointKey = "remote.point";
    static constexpr const char* kDefaultPoint = "meter";

    Ref<MeterScreen> screen;
    Ref<TextLabel> label;  // "Share live", with the link's state while on

    RemoteShare();
    // A copy links the same screen and label and shares nothing until switched on.
    RemoteShare(const RemoteShare& other);
    ~RemoteShare() override;

    void setSharing(bool on);
    bool sharing() const { return publisher_ != nullptr; }

    void onFrame() override;
    void onDestroyed() override;

  private:
    void showState();

    std::unique_ptr<platform::MessageLink> link_;
    std::unique_ptr<remote::RemotePublisher> publisher_;
    std::string point_;
};

}  // namespace stagehand
