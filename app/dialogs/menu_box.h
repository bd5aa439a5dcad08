// The modal menu box: an optional title and one button per option, each running the caller's
// action and then closing the box. Built from the template at PrefabResourceName. Main thread
// only; each box belongs to the current scene.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/modal_box.h"

namespace stagehand {

class MenuBox : public ModalBox {
    STAGEHAND_COMPONENT(MenuBox)

  public:
    using Action = std::function<void()>;
    static inline std::string PrefabResourceName = "Menu Box";

    // Builds and shows the box now. Options and actions of unequal length are an error: the log
    // carries "MenuBox.Show must be called with an equal number of options and actions." and
    // nothing is built (null).
    static MenuBox* Show(World& world, const std::vector<std::string>& options,
                         const std::vector<Action>& actions,
                         const std::optional<std::string>& title);

    void SetUpButtons(const std::vector<std::string>& options, const std::vector<Action>& actions);
    SceneObject& CreateButton(const ButtonWidget& buttonToClone, const std::string& label,
                              Action action);
};

}  // namespace stagehand
