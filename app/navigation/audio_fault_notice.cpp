// The audio fault notice; see audio_fault_notice.h.
#include "app/navigation/audio_fault_notice.h"

#include "engine/audio/audio_system.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {

void AudioFaultNotice::onFrame() {
    std::string notice;
    if (AudioSystem* audio = world().service<AudioSystem>()) {
        notice = audio->outputNotice();
        const std::string& microphone = audio->microphone().notice();
        if (!microphone.empty()) notice += (notice.empty() ? "" : "\n") + microphone;
    }
    if (TextLabel* label = text.get(); label && label->text != notice) label->text = notice;
    if (SceneObject* p = panel.get(); p && p->activeSelf() == notice.empty())
        p->setActive(!notice.empty());
}

}  // namespace stagehand
