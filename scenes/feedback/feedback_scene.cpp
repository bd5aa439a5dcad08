// Building the feedback finder screen. Main thread only.
#include "scenes/feedback/feedback_scene.h"

#include <string>

#include "app/feedback/feedback_finder.h"
#include "app/look/theme.h"
#include "app/navigation/screen_setup.h"
#include "engine/core/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"
#include "scenes/frame/screen_frame.h"

namespace stagehand {
namespace {

constexpr float kMargin = 24;
constexpr float kStatusHeight = 110;
constexpr float kRowHeight = 120;  // a row and its "Notch": well over 48 dp on any screen
constexpr float kButtonWidth = 220;

// Anchored to the top edge, spanning the width between the margins.
void alongTop(UiRect& rect, float top, float height) {
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0, 1};
    rect.position = {kMargin, -top};
    rect.size = {-2 * kMargin, height};
}

}  // namespace

void buildFeedbackScene(Scene& scene) {
    ScreenFrame frame = makeScreenFrame(scene);
    SceneObject& safe = frame.safeArea;
    SceneObject& header = makeScreenHeader(safe, frame.states, theme::kHeaderHeight);
    header.find<setTitle>()->title = {};
    header.find<RichTextLabel>()->text = "Feedback Finder";

    FeedbackFinder& finder = safe.add<FeedbackFinder>();
    TextLabel& status = makeLabel(safe, "Status", "", 36);
    status.color = theme::kDimText;
    status.alignment = TextAlignment::MiddleLeft;
    alongTop(*status.object().find<UiRect>(), theme::kHeaderHeight + 10, kStatusHeight);
    finder.elements.status = &status;

    // The rings in a scroll list under the status line, so all eight fit a short landscape
    // screen too.
    const float listTop = theme::kHeaderHeight + 20 + kStatusHeight;
    SceneObject& listArea = makeUiObject(safe, "Rings");
    UiRect& area = *listArea.find<UiRect>();
    area.anchorMin = {0, 0};
    area.anchorMax = {1, 1};
    area.size = {-2 * kMargin, -listTop - kMargin};
    area.position = {0, -(listTop - kMargin) / 2};
    ScrollList list = makeScrollList(listArea, "Ring List", 10);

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
        text.size = {-kButtonWidth - kMargin, 0};
        finder.elements.rows[i] = &row;

        Button& notch = makeButton(entry, "Notch", "Notch", [f = Ref<FeedbackFinder>(finder), i] {
            if (FeedbackFinder* found = f.get()) found->notch(i);
        });
        notch.object().find<UiRect>()->place({1, 0.5f}, {1, 0.5f}, {0, 0},
                                             {kButtonWidth, kRowHeight});
        entry.setActive(false);
        finder.elements.entries[i] = &entry;
    }
}

}  // namespace stagehand
