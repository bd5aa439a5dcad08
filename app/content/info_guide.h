// A short guide in an info panel: a few pages of title and text, paged with the panel's next and
// previous buttons and put away with its close button. It sits on the object that drives the
// panel, next to that object's InfoBox. Main thread only; the pages belong to the guide, the
// panel to the scene (see InfoBox).
#pragma once

#include <string>
#include <vector>

#include "app/content/info_box.h"
#include "engine/core/component.h"

namespace stagehand {

// The info panel template every guide uses.
inline constexpr const char* kInfoBoxTemplate = "InfoPrefabs/InfoBox";

struct InfoPage {
    std::string title;
    std::string text;
};

class InfoGuide : public Component {
    STAGEHAND_COMPONENT(InfoGuide)

  public:
    std::string name;  // which guide this is, for openAtStart
    std::vector<InfoPage> pages;
    // Opens the guide when the screen starts, the first time in a run only.
    bool openAtStart = false;

    void onStart() override;
    // Makes the panel, wires its buttons and shows the first page.
    void open();
    // Shows a page (clamped to the pages there are); the buttons that lead nowhere are disabled.
    void showPage(int index);
    int page() const { return _page; }

  private:
    InfoBox* panel();
    int _page = 0;
};

// Adds a guide (and the InfoBox it drives) to an object.
InfoGuide& addInfoGuide(SceneObject& host, std::string name, std::vector<InfoPage> pages,
                        bool openAtStart = false);

}  // namespace stagehand
