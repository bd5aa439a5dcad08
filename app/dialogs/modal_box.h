// The base of the modal dialogs: a box built from a template with an optional title and message
// (rich-text labels), a template button that the box multiplies, and a panel sized once to its
// contents at the first fixed-rate tick. Main thread only; the box's object belongs to the
// current scene and is destroyed by Close() or with the scene.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"

namespace stagehand {

// The widget type under another name: the template button field is called Button.
using ButtonWidget = Button;

class ModalBox : public Component {
    STAGEHAND_COMPONENT_TYPE(ModalBox)

  public:
    // Set in the template.
    Ref<RichTextLabel> Title;
    Ref<RichTextLabel> Message;
    Ref<ButtonWidget> Button;
    Ref<UiRect> Panel;
    // The element that frames the message (its scroll view), removed with it; may be absent.
    Ref<SceneObject> MessageView;
    // The parent of Button, under which every button of the box stands (set by SetText).
    Ref<SceneObject> buttonParent;
    bool isSetup = false;

    // Fills or removes the title and message elements. A null or empty text removes its element.
    void SetText(const std::optional<std::string>& message,
                 const std::optional<std::string>& title);
    // Destroys the box's whole object.
    virtual void Close();
    // Makes the template button the box's way out: labelled "Close", it closes the box. Used when
    // a box would otherwise have no working button.
    void keepTemplateButtonAsClose(UiAction close);

    // The one-time sizing.
    void onTick() override;

  protected:
    // A copy of the template at `path` in the current scene and its box component; null, with a
    // log line, when the template is missing or has no such box (nothing is left behind).
    template <class Box>
    static Box* spawnBox(World& world, const std::string& path, const char* kind) {
        SceneObject* instance = world.templates().spawn(path);
        Box* box = instance ? instance->find<Box>() : nullptr;
        if (!box) {
            log::error(std::string(kind) + " template '" + path + "' has no " + kind);
            if (instance) world.destroyNow(*instance);
        }
        return box;
    }

    // Copies buttonToClone under its parent, labels it and gives it the actions, in order.
    static SceneObject& cloneButton(const ButtonWidget& buttonToClone, const std::string& label,
                                    std::vector<UiAction> actions);

  private:
    void fillOrRemove(Ref<RichTextLabel>& element, const std::optional<std::string>& text,
                      Ref<SceneObject>* frame);
};

// The plain text label among an object's children (the label of a button), or null.
TextLabel* buttonLabel(const SceneObject& buttonObject);

}  // namespace stagehand
