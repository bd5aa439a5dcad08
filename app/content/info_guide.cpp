// Paging a guide in the info panel. Main thread only.
#include "app/content/info_guide.h"

#include <algorithm>

#include "app/common/app_session.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace stagehand {

void InfoGuide::onStart() {
    // Each guide opens by itself once a run (nothing of it is stored).
    if (!openAtStart || !AppSession::of(world()).guidesOpened.insert(name).second) return;
    open();
}

InfoBox* InfoGuide::panel() {
    InfoBox* box = object().find<InfoBox>();
    if (!box) log::warning("The guide '" + name + "' has no InfoBox beside it; nothing is shown");
    return box;
}

void InfoGuide::open() {
    InfoBox* box = panel();
    if (!box || pages.empty()) return;
    box->Initialize(kInfoBoxTemplate);
    const Ref<InfoGuide> self(this);
    if (Button* b = box->nextButton.get())
        b->addPressAction([self] {
            if (InfoGuide* g = self.get()) g->showPage(g->page() + 1);
        });
    if (Button* b = box->prevButton.get())
        b->addPressAction([self] {
            if (InfoGuide* g = self.get()) g->showPage(g->page() - 1);
        });
    if (Button* b = box->closeButton.get())
        b->addPressAction([self] {
            if (InfoGuide* g = self.get())
                if (InfoBox* p = g->object().find<InfoBox>()) p->Close();
        });
    showPage(0);
}

void InfoGuide::showPage(int index) {
    InfoBox* box = panel();
    if (!box || pages.empty()) return;
    const int last = static_cast<int>(pages.size()) - 1;
    _page = std::clamp(index, 0, last);
    const InfoPage& p = pages[static_cast<std::size_t>(_page)];
    box->Show(p.text, p.title);
    if (Button* b = box->prevButton.get()) b->interactable = _page > 0;
    if (Button* b = box->nextButton.get()) b->interactable = _page < last;
}

InfoGuide& addInfoGuide(SceneObject& host, std::string name, std::vector<InfoPage> pages,
                        bool openAtStart) {
    if (!host.find<InfoBox>()) host.add<InfoBox>();
    InfoGuide& guide = host.add<InfoGuide>();
    guide.name = std::move(name);
    guide.pages = std::move(pages);
    guide.openAtStart = openAtStart;
    return guide;
}

}  // namespace stagehand
