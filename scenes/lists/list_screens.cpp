// The list screens of the reference table: a header with the back button and the title, the
// scrolling list that PopulateScrollList fills, the reading aids, on the glossary the letter
// buttons and a guide, and on the checklist a hint and the reset.
// Main thread only; everything made belongs to the scene.
#include "app/common/reference_screens.h"
#include "app/content/letter_filter.h"
#include "app/content/populate_scroll_list.h"
#include "app/content/soundcheck_ticks.h"
#include "app/dialogs/message_box.h"
#include "app/look/theme.h"
#include "app/navigation/screen_setup.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/ui_builder.h"
#include "scenes/frame/screen_frame.h"
#include "scenes/lists/info_box_template.h"
#include "scenes/lists/list_scenes.h"
#include "scenes/lists/list_search_field.h"
#include "scenes/lists/list_templates.h"
#include "scenes/lists/reading_aids.h"

namespace stagehand {
namespace {

constexpr float kMargin = 24;

struct ListScreen {
    ScreenFrame frame;
    SceneObject& header;
    SceneObject& title;
    PopulateScrollList& list;
};

// The screen with its search field `top` canvas units below the safe area's top and its list
// filling the rest below the field.
ListScreen makeListScreen(Scene& scene, float top, bool sort) {
    ScreenFrame frame = makeScreenFrame(scene);
    SceneObject& title = makeScreenHeader(frame.safeArea, frame.states, theme::kHeaderHeight);

    UiImage& panel = makePanel(frame.safeArea, "List Panel", theme::kPanel, UiLook::kCorner);
    UiRect& panelRect = *panel.object().find<UiRect>();
    panelRect.anchorMin = {0, 0};
    panelRect.anchorMax = {1, 1};
    panelRect.pivot = {0.5f, 1};
    const float listTop = top + kListSearchRowHeight;
    panelRect.size = {-2 * kMargin, -(listTop + kMargin)};
    panelRect.position = {0, -listTop};

    ScrollList scroll = makeScrollList(panel.object(), "Scroll View", 16);
    scroll.view.object().find<UiRect>()->size = {-2 * kMargin, -8};
    addReadingAids(frame.canvas, scroll);

    PopulateScrollList& list = frame.canvas.add<PopulateScrollList>();
    list.listItemPrefab = scene.world().templates().object(kListItemTemplate);
    list.checkListItemPrefab = scene.world().templates().object(kChecklistItemTemplate);
    list.contentPanel = scroll.content.find<UiRect>();
    list.sort = sort;
    TextLabel& none = makeLabel(panel.object(), "No Entries", "No entries", 44);
    none.color = theme::kDimText;
    none.alignment = TextAlignment::Top;
    none.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -60}, {900, 80});
    none.object().setActive(false);
    list.emptyNotice = &none.object();
    addListSearchField(frame.safeArea, list, scroll, top, kMargin);
    return {frame, *title.parent(), title, list};
}

// A line of words under the header.
void subheading(SceneObject& parent, const char* name, const char* text, Color color, float size) {
    TextLabel& label = makeLabel(parent, name, text, size);
    label.color = color;
    label.alignment = TextAlignment::MiddleLeft;
    UiRect& r = *label.object().find<UiRect>();
    r.place({0, 1}, {0, 1}, {kMargin + 16, -(theme::kHeaderHeight + 12)}, {1000, 80});
}

// Eight letters a row, each a finger's size: four rows from "All" to Z.
constexpr int kLettersPerRow = 8;
constexpr float kLetterGap = 8;
constexpr float kLettersTop = theme::kHeaderHeight + 20;
constexpr float kLettersHeight = 4 * theme::kTouchTarget + 3 * kLetterGap;

// The glossary's letter buttons above its list and its guide behind the header's "?".
void addGlossaryTools(ListScreen& screen) {
    SceneObject& letters = makeUiObject(screen.frame.safeArea, "Letters");
    letters.find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -kLettersTop},
                                  {1080 - 2 * kMargin, kLettersHeight});
    makeLetterButtons(letters, screen.list, kLettersPerRow, theme::kTouchTarget, kLetterGap);

    InfoGuide& guide = addInfoGuide(screen.frame.canvas, "Glossary", glossaryGuidePages());
    makeGuideButton(screen.header, guide, theme::kTouchTarget);
}

// The checklist's hint under the header and its "Reset", which clears the kept ticks after a
// confirmation (a new soundcheck).
void addChecklistTools(ListScreen& screen, World& world) {
    subheading(screen.frame.safeArea, "Hint", "Work down the steps and tick each one off.",
               theme::kDimText, 40);
    Button& reset = makeButton(screen.header, "Reset", "Reset", [&world] {
        MessageBox::Show(
            world, "Clear every tick of this soundcheck?", "New soundcheck",
            [&world](DialogResult r) {
                if (r == DialogResult::Yes) clearSoundcheckTicks(world);
            },
            MessageBoxButtons::YesNo);
    });
    const float h = theme::kHeaderHeight;
    reset.object().find<UiRect>()->place({1, 0.5f}, {1, 0.5f}, {-24, 0}, {h * 1.6f, h * 0.7f});
    if (TextLabel* caption = reset.object().findInChildren<TextLabel>())
        caption->fontSize = h * 0.3f;
}

bool isGlossary(const ReferenceScreen& row) {
    return std::string_view(row.state) == "Glossary";
}

}  // namespace

void buildListScreen(Scene& scene, const ReferenceScreen& row) {
    const bool checklist = row.kind == ReferenceKind::Checklist;
    const float top = isGlossary(row) ? kLettersTop + kLettersHeight + 20
                      : checklist     ? theme::kHeaderHeight + 104
                                      : theme::kHeaderHeight + kMargin;
    // A checklist keeps the order of its file: that is the order a soundcheck is run in.
    ListScreen screen = makeListScreen(scene, top, !checklist);
    // A state that leaves the record's title empty: the screen names itself in its header.
    if (!*row.title) {
        if (setTitle* fromRecord = screen.title.find<setTitle>()) fromRecord->title.reset();
        if (RichTextLabel* title = screen.title.find<RichTextLabel>()) title->text = row.name;
    }
    if (isGlossary(row)) addGlossaryTools(screen);
    if (checklist) addChecklistTools(screen, scene.world());
}

void registerListScenes(World& world) {
    // One scene per list scene the reference table names, in the table's order.
    for (const ReferenceScreen& row : referenceScreens()) {
        if (row.kind == ReferenceKind::Page || world.scenes().catalog().indexOf(row.scene) >= 0)
            continue;
        world.scenes().add(row.scene, [&row](Scene& scene) { buildListScreen(scene, row); });
    }
    registerListTemplates(world);
    registerInfoBoxTemplate(world);
}

}  // namespace stagehand
