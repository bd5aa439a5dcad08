// The info panel. Main thread only.
#include "app/content/info_box.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace stagehand {

void InfoBox::Initialize(std::string_view PrefabResourceName) {
    Close();
    SceneObject* instance = world().templates().spawn(PrefabResourceName);
    const InfoBox* parts = instance ? instance->find<InfoBox>() : nullptr;
    if (!parts) {
        log::warning("The info panel template '" + std::string(PrefabResourceName) +
                     "' is missing or has no InfoBox; no panel is shown");
        if (instance) world().destroy(*instance);
        return;
    }
    box = instance;
    text = parts->text;
    title = parts->title;
    nextButton = parts->nextButton;
    prevButton = parts->prevButton;
    closeButton = parts->closeButton;
}

void InfoBox::Show(const std::string& message, const std::string& heading) {
    SceneObject* panel = box.get();
    if (!panel) return;
    panel->setActive(true);
    if (RichTextLabel* t = text.get()) t->text = message;
    if (RichTextLabel* t = title.get()) t->text = heading;
}

void InfoBox::Close() {
    if (SceneObject* panel = box.get()) world().destroy(*panel);
    box.reset();
}

}  // namespace stagehand
