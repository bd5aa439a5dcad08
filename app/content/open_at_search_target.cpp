// Scrolling a list or a page to a search result. Main thread only.
#include "app/content/open_at_search_target.h"

#include "app/common/settings.h"
#include "app/content/accordian_item_vo.h"
#include "app/content/populate_scroll_list.h"
#include "engine/core/scene_object.h"
#include "engine/render/text/rich_text.h"
#include "engine/ui/widgets/accordion.h"

namespace stagehand {
namespace {

// Frames the place is held after it is found (and after the list's fill), while the layout and
// a restored scroll position settle.
constexpr int kSettleFrames = 10;
// Room left above the place, in viewport units.
constexpr float kMargin = 24;

// Moves the content so that the world point sits kMargin below the top of the view.
void scrollToTop(ScrollView& view, Vec3 worldPoint) {
    const UiRect* viewport = view.viewRect();
    if (!viewport) return;
    const float y = viewport->object().worldToLocal().transformPoint(worldPoint).y;
    const float top = viewport->rect().y + viewport->rect().height;
    view.stopMoving();
    view.scrollBy({0, top - kMargin - y});
}

bool showsHeading(const SceneObject& entry, const std::string& shownHeading) {
    const AccordianItemVO* labels = entry.find<AccordianItemVO>();
    const RichTextLabel* heading = labels ? labels->heading.get() : nullptr;
    return heading && visibleText(heading->text) == shownHeading;
}

}  // namespace

void OpenEntryAtSearchTarget::onStart() {
    _target = takeSearchTargetFor(world(), Settings::url.value_or(""));
}

void OpenEntryAtSearchTarget::onFrame() {
    if (!_target) return;
    PopulateScrollList* filler = list.get();
    ScrollView* scroller = view.get();
    UiRect* content = filler ? filler->contentPanel.get() : nullptr;
    if (!filler || !scroller || !content || scroller->isDragging()) {
        _target.reset();
        return;
    }
    if (!_entry) {
        const std::string wanted = visibleText(_target->heading);
        for (const auto& child : content->object().children()) {
            if (!showsHeading(*child, wanted)) continue;
            _entry = child.get();
            if (auto* accordion = child->findInChildren<Accordion>(true)) accordion->setOn(true);
            break;
        }
        if (!_entry) {
            if (!filler->filling()) _target.reset();  // filled without it: nothing to open
            return;
        }
    }
    if (const UiRect* rect = _entry->find<UiRect>())
        scrollToTop(*scroller, rect->worldPoint({0, 1}));
    if (filler->filling()) return;
    if (++_settleFrames >= kSettleFrames) _target.reset();
}

void OpenTextAtSearchTarget::onStart() {
    _target = takeSearchTargetFor(world(), Settings::url.value_or(""));
}

void OpenTextAtSearchTarget::onFrame() {
    if (!_target) return;
    RichTextLabel* label = text.get();
    ScrollView* scroller = view.get();
    if (!label || !scroller || scroller->isDragging()) {
        _target.reset();
        return;
    }
    const TextLayout& layout = label->layout();
    const UiRect* rect = label->object().find<UiRect>();
    if (!rect || rect->height() <= 0 || layout.glyphs.empty()) return;  // not laid out yet
    // The first glyph at or after the match (white space has none).
    const GlyphQuad* glyph = &layout.glyphs.back();
    for (const GlyphQuad& g : layout.glyphs)
        if (g.character >= _target->character) {
            glyph = &g;
            break;
        }
    float lineTop = glyph->rect.y + glyph->rect.height;
    const auto index = static_cast<std::size_t>(glyph - layout.glyphs.data());
    for (const TextLine& line : layout.lines)
        if (index >= line.firstGlyph && index < line.firstGlyph + line.glyphCount)
            lineTop = line.top;
    scrollToTop(*scroller, label->object().localToWorld().transformPoint({0, lineTop, 0}));
    if (++_settleFrames >= kSettleFrames) _target.reset();
}

}  // namespace stagehand
