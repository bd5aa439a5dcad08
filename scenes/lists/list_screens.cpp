// The three list screens: a header with the back button and the title, the scrolling list that
// PopulateScrollList fills, the reading aids, and on the glossary the letter buttons and a guide.
// Main thread only; everything made belongs to the scene.
#include "app/content/populate_scroll_list.h"
#include "app/look/theme.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/ui_builder.h"
#include "scenes/frame/screen_frame.h"
#include "scenes/lists/info_box_template.h"
#include "scenes/lists/letter_filter.h"
#include "scenes/lists/list_scenes.h"
#include "scenes/lists/list_templates.h"
#include "scenes/lists/reading_aids.h"

namespace stagehand {
namespace {

constexpr float kMargin = 24;

struct ListScreen {
    ScreenFrame frame;
    SceneObject& header;
    PopulateScrollList& list;
};

// The screen with its list filling the safe area below `top` canvas units from its top.
ListScreen makeListScreen(Scene& scene, float top, bool sort) {
    ScreenFrame frame = makeScreenFrame(scene);
    SceneObject& title = makeScreenHeader(frame.safeArea, frame.states, theme::kHeaderHeight);

    UiImage& panel = makePanel(frame.safeArea, "List Panel", theme::kPanel, UiLook::kCorner);
    UiRect& panelRect = *panel.object().find<UiRect>();
    panelRect.anchorMin = {0, 0};
    panelRect.anchorMax = {1, 1};
    panelRect.pivot = {0.5f, 1};
    panelRect.size = {-2 * kMargin, -(top + kMargin)};
    panelRect.position = {0, -top};

    ScrollList scroll = makeScrollList(panel.object(), "Scroll View", 16);
    scroll.view.object().find<UiRect>()->size = {-2 * kMargin, -8};
    addReadingAids(frame.canvas, scroll);

    PopulateScrollList& list = frame.canvas.add<PopulateScrollList>();
    list.listItemPrefab = scene.world().templateObject(kListItemTemplate);
    list.checkListItemPrefab = scene.world().templateObject(kChecklistItemTemplate);
    list.contentPanel = scroll.content.find<UiRect>();
    list.sort = sort;
    return {frame, *title.parent(), list};
}

// A line of words under the header.
void subheading(SceneObject& parent, const char* name, const char* text, Color color, float size) {
    TextLabel& label = makeLabel(parent, name, text, size);
    label.color = color;
    label.alignment = TextAlignment::MiddleLeft;
    UiRect& r = *label.object().find<UiRect>();
    r.place({0, 1}, {0, 1}, {kMargin + 16, -(theme::kHeaderHeight + 12)}, {1000, 80});
}

constexpr float kLettersTop = theme::kHeaderHeight + 20;
constexpr float kLettersHeight = 3 * 100 + 2 * 12;

}  // namespace

void buildGlossaryScreen(Scene& scene) {
    ListScreen screen = makeListScreen(scene, kLettersTop + kLettersHeight + 20, true);
    SceneObject& letters = makeUiObject(screen.frame.safeArea, "Letters");
    letters.find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -kLettersTop},
                                  {1080 - 2 * kMargin, kLettersHeight});
    makeLetterButtons(letters, screen.list, 9);

    InfoGuide& guide = addInfoGuide(screen.frame.canvas, "Glossary", glossaryGuidePages());
    makeGuideButton(screen.header, guide, 110);
}

void buildTipsScreen(Scene& scene) {
    ListScreen screen = makeListScreen(scene, theme::kHeaderHeight + 104, true);
    subheading(screen.frame.safeArea, "Heading", "Tips", theme::kAccent, 56);
}

void buildChecklistScreen(Scene& scene) {
    // The steps keep the order of the file: that is the order a soundcheck is run in.
    ListScreen screen = makeListScreen(scene, theme::kHeaderHeight + 104, false);
    subheading(screen.frame.safeArea, "Hint", "Work down the steps and tick each one off.",
               theme::kDimText, 40);
}

void registerListScenes(World& world) {
    world.scenes().add("list", buildGlossaryScreen);
    world.scenes().add("TipsList", buildTipsScreen);
    world.scenes().add("Checklist", buildChecklistScreen);
    registerListTemplates(world);
    registerInfoBoxTemplate(world);
}

}  // namespace stagehand
