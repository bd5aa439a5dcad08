// The feedback screens' list of rings; see ring_list.h. Main thread only.
#include "scenes/feedback/ring_list.h"

#include <string>

#include "app/look/theme.h"
#include "engine/ui/label.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {
namespace {

constexpr float kRowHeight = 120;  // a row and its "Notch": well over 48 dp on any screen
constexpr float kButtonWidth = 220;

}  // namespace

RingRows makeRingList(SceneObject& safe, float top, std::function<void(std::size_t)> onNotch) {
    SceneObject& listArea = makeUiObject(safe, "Rings");
    UiRect& area = *listArea.find<UiRect>();
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    area.size = {-2 * kRingMargin, -top - kRingMargin};
    area.position = {0, -(top - kRingMargin) / 2};
    ScrollList list = makeScrollList(listArea, "Ring List", 10);

    RingRows made;
    for (std::size_t i = 0; i < FeedbackDetector::kMaxCandidates; ++i) {
        SceneObject& entry = makeUiObject(list.content, "Ring " + std::to_string(i + 1));
        entry.add<LayoutSize>().preferredHeight = kRowHeight;
        TextLabel& row = makeLabel(entry, "Ring Text", "", 34);
        row.color = theme::kText;
        row.alignment = TextAlignment::MiddleLeft;
        UiRect& text = *row.object().find<UiRect>();
        text.anchorMin = {0, 0};
        text.anchorMax = {1, 1};
        text.pivot = {0, 0.5f};
        text.position = {0, 0};
        text.size = {-kButtonWidth - kRingMargin, 0};
        made.rows[i] = &row;

        Button& notch = makeButton(entry, "Notch", "Notch", [onNotch, i] { onNotch(i); });
        notch.object().find<UiRect>()->place({1, 0.5f}, {1, 0.5f}, {0, 0},
                                             {kButtonWidth, kRowHeight});
        entry.setActive(false);
        made.entries[i] = &entry;
    }
    return made;
}

}  // namespace stagehand
