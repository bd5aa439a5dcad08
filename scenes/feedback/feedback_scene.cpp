// Building the feedback finder screen. Main thread only.
#include "scenes/feedback/feedback_scene.h"

#include <string>

#include "app/feedback/feedback_finder.h"
#include "app/look/theme.h"
#include "app/navigation/screen_setup.h"
#include "engine/core/scene.h"
#include "engine/ui/label.h"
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
void alongTop(UiRect& rect, float top, float height, float rightInset) {
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0, 1};
    rect.position = {kMargin, -top};
    rect.size = {-2 * kMargin - rightInset, height};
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
    alongTop(*status.object().find<UiRect>(), theme::kHeaderHeight + 10, kStatusHeight, 0);
    finder.elements.status = &status;

    for (std::size_t i = 0; i < FeedbackDetector::kMaxCandidates; ++i) {
        const float top = theme::kHeaderHeight + 20 + kStatusHeight + float(i) * (kRowHeight + 10);
        TextLabel& row = makeLabel(safe, "Ring " + std::to_string(i + 1), "", 34);
        row.color = theme::kText;
        row.alignment = TextAlignment::MiddleLeft;
        alongTop(*row.object().find<UiRect>(), top, kRowHeight, kButtonWidth + kMargin);
        finder.elements.rows[i] = &row;

        Button& notch = makeButton(safe, "Notch " + std::to_string(i + 1), "Notch",
                                   [f = Ref<FeedbackFinder>(finder), i] {
                                       if (FeedbackFinder* found = f.get()) found->notch(i);
                                   });
        notch.object().find<UiRect>()->place({1, 1}, {1, 1}, {-kMargin, -top},
                                             {kButtonWidth, kRowHeight});
        notch.object().setActive(false);
        finder.elements.notchButtons[i] = &notch.object();
    }
}

}  // namespace stagehand
