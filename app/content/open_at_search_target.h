// Opening a screen where a search result points: on a list screen, the entry with the result's
// heading is opened and scrolled to the top of the view as soon as it is built, and kept there
// while the list fills; on a text page, the line of the match is scrolled near the top once the
// text is laid out. Each acts on the pending SearchTarget of its screen's resource, then stops;
// a drag by the reader stops it too. Main thread only; the components belong to the screen.
#pragma once

#include <optional>

#include "app/content/search_target.h"
#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand {

class PopulateScrollList;

class OpenEntryAtSearchTarget : public Component {
    STAGEHAND_COMPONENT(OpenEntryAtSearchTarget)

  public:
    Ref<PopulateScrollList> list;
    Ref<ScrollView> view;

    void onStart() override;
    void onFrame() override;

  private:
    std::optional<SearchTarget> _target;
    Ref<SceneObject> _entry;
    int _settleFrames = 0;
};

class OpenTextAtSearchTarget : public Component {
    STAGEHAND_COMPONENT(OpenTextAtSearchTarget)

  public:
    Ref<RichTextLabel> text;
    Ref<ScrollView> view;

    void onStart() override;
    void onFrame() override;

  private:
    std::optional<SearchTarget> _target;
    int _settleFrames = 0;
};

}  // namespace stagehand
