// The text screen: a light reading page with the text resource that the navigation record names,
// under a header with the back button and the title.
#include "app/content/load_file_to_text_field.h"
#include "app/content/open_at_search_target.h"
#include "app/look/theme.h"
#include "app/navigation/screen_setup.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_builder.h"
#include "scenes/frame/screen_frame.h"
#include "scenes/lists/reading_aids.h"
#include "scenes/shell/shell_scenes.h"

namespace stagehand {

void buildTextScreen(Scene& scene) {
    // A smaller reference than the other screens: the text is set at size 25 (in canvas units)
    // and must read comfortably on a phone.
    ScreenFrame frame = makeScreenFrame(scene, {640, 1138});
    frame.canvas.add<SetOrientationPortrait>();
    makeScreenHeader(frame.safeArea, frame.states, 100);

    UiImage& page = makePanel(frame.safeArea, "Page", theme::kPage, 14);
    UiRect& pageRect = *page.object().find<UiRect>();
    pageRect.anchorMin = {0, 0};
    pageRect.anchorMax = {1, 1};
    pageRect.size = {-32, -132};
    pageRect.position = {0, -58};

    ScrollList scroll = makeScrollList(page.object(), "Scroll View", 0);
    scroll.view.object().find<UiRect>()->size = {-40, -24};
    RichTextLabel& text = makeRichLabel(scroll.content, "Text", "", 25);
    text.linkColor = theme::kPageAccent;
    frame.canvas.add<LoadFileToTextField>().t = &text;
    // The remembered reading position, pinch zoom, and links opened by a tap.
    addReadingAids(frame.canvas, scroll, &text);
    // A search result opens the page at its match.
    OpenTextAtSearchTarget& opener = frame.canvas.add<OpenTextAtSearchTarget>();
    opener.text = &text;
    opener.view = &scroll.view;
}

}  // namespace stagehand
