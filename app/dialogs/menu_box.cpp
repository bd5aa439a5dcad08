// Menu box construction.
#include "app/dialogs/menu_box.h"

#include "app/dialogs/message_box.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace stagehand {

MenuBox* MenuBox::Show(World& world, const std::vector<std::string>& options,
                       const std::vector<Action>& actions,
                       const std::optional<std::string>& title) {
    if (options.size() != actions.size()) {
        log::error("MenuBox.Show must be called with an equal number of options and actions.");
        return nullptr;
    }
    MenuBox* box = spawnBox<MenuBox>(world, PrefabResourceName, "MenuBox");
    if (!box) return nullptr;
    box->SetText(std::nullopt, title);
    box->SetUpButtons(options, actions);
    return box;
}

void MenuBox::SetUpButtons(const std::vector<std::string>& options,
                           const std::vector<Action>& actions) {
    ButtonWidget* model = Button.get();
    if (!model) return;
    // A menu without options keeps the template button as its way out.
    if (options.empty()) {
        keepTemplateButtonAsClose([self = Ref<MenuBox>(this)] {
            if (MenuBox* box = self.get()) box->Close();
        });
        return;
    }
    for (std::size_t i = 0; i < options.size() && i < actions.size(); ++i)
        CreateButton(*model, options[i], actions[i]);
    world().destroyNow(model->object());
    Button.reset();
}

SceneObject& MenuBox::CreateButton(const ButtonWidget& buttonToClone, const std::string& label,
                                   Action action) {
    return cloneButton(buttonToClone, label,
                       {[action] {
                            if (action) action();
                        },
                        [self = Ref<MenuBox>(this)] {
                            if (MenuBox* box = self.get()) box->Close();
                        }});
}

}  // namespace stagehand
