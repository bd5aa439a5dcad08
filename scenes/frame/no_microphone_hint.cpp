// The no-microphone hint of a screen.
#include "scenes/frame/no_microphone_hint.h"

#include "app/meter/audio_levels.h"
#include "app/navigation/message.h"
#include "app/spectrum/input_device.h"
#include "engine/core/log.h"
#include "engine/platform/app_settings_page.h"

namespace stagehand {

void NoMicrophoneHint::onFrame() {
    if (shown_) return;
    const InputDevice* device = input.get();
    if (device && device->capture().state() == CaptureState::Running) return;
    shown_ = true;
    log::warning("No microphone: the screen shows no levels", &object());
    if (Message* m = hint.get())
        m->Show(AudioLevels::kNotHearingText, [] { platform::openAppSettingsPage(); });
}

}  // namespace stagehand
