// The search screen: a field under the header and the results of every reference text below it.
#include "app/content/search_results.h"
#include "app/look/theme.h"
#include "app/navigation/screen_setup.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/widgets/text_field.h"
#include "scenes/frame/screen_frame.h"
#include "scenes/shell/shell_scenes.h"

namespace stagehand {
namespace {

constexpr float kMargin = 24;
constexpr float kFieldHeight = theme::kTouchTarget;

}  // namespace

void buildSearchScreen(Scene& scene) {
    ScreenFrame frame = makeScreenFrame(scene);
    frame.canvas.add<SetOrientationPortrait>();
    SceneObject& title = makeScreenHeader(frame.safeArea, frame.states, theme::kHeaderHeight);
    // The state is not a list or a text: the screen names itself.
    if (setTitle* fromRecord = title.find<setTitle>()) fromRecord->title.reset();
    if (RichTextLabel* label = title.find<RichTextLabel>()) label->text = "Search";

    SearchResults& results = frame.canvas.add<SearchResults>();
    TextField& field = makeTextField(frame.safeArea, "Search", "Search",
                                     [ref = Ref<SearchResults>(results)](const std::string& words) {
                                         if (SearchResults* r = ref.get()) r->show(words);
                                     });
    const float fieldTop = theme::kHeaderHeight + 20;
    UiRect& fieldRect = *field.object().find<UiRect>();
    fieldRect.anchorMin = {0, 1};
    fieldRect.anchorMax = {1, 1};
    fieldRect.pivot = {0.5f, 1};
    fieldRect.position = {0, -fieldTop};
    fieldRect.size = {-2 * kMargin, kFieldHeight};

    const float listTop = fieldTop + kFieldHeight + 20;
    UiImage& panel = makePanel(frame.safeArea, "Results Panel", theme::kPanel, UiLook::kCorner);
    UiRect& panelRect = *panel.object().find<UiRect>();
    panelRect.anchorMin = {0, 0};
    panelRect.anchorMax = {1, 1};
    panelRect.pivot = {0.5f, 1};
    panelRect.size = {-2 * kMargin, -(listTop + kMargin)};
    panelRect.position = {0, -listTop};
    ScrollList scroll = makeScrollList(panel.object(), "Scroll View", 16);
    scroll.view.object().find<UiRect>()->size = {-2 * kMargin, -8};

    TextLabel& notice = makeLabel(panel.object(), "Notice", "", 40);
    notice.color = theme::kDimText;
    notice.alignment = TextAlignment::Top;
    notice.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -60}, {900, 200});

    results.column = &scroll.content;
    results.notice = &notice;
    results.field = &field;
    results.states = &frame.states;
}

}  // namespace stagehand
