// Label text settings, measuring, layout cache and link lookup. Main thread only.
#include "engine/ui/label.h"

#include "engine/core/scene_object.h"
#include "engine/render/text/rich_text.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

std::string Label::shownText() const {
    return visibleText(text, readsMarkup());
}

TextSettings Label::settings(float pixelsPerUnit) const {
    TextSettings s;
    s.fontSize = fontSize;
    s.color = color;
    s.alignment = alignment;
    s.style = fontStyle(bold, italic);
    s.richText = readsMarkup();
    s.wordWrap = wordWrap;
    s.lineSpacing = lineSpacing;
    s.linkColor = linkColor;
    s.pixelsPerUnit = pixelsPerUnit;
    return s;
}

float Label::preferredHeight() const {
    const UiRect* rect = object().find<UiRect>();
    return preferredTextHeight(text, settings(), rect ? rect->width() : 0.0f);
}

float Label::preferredWidth() const {
    // Measured again only when the text or its settings change: a long text costs once.
    const TextSettings s = settings();
    if (!width_.holds(text, s, 0)) width_.keep(text, s, 0, preferredTextWidth(text, s));
    return width_.value;
}

void Label::MeasureCache::keep(const std::string& t, const TextSettings& s, float w, float v) {
    if (text != t) text = t;
    settings = s;
    width = w;
    value = v;
    valid = true;
}

const TextLayout& Label::layout(float pixelsPerUnit) const {
    const UiRect* rect = object().find<UiRect>();
    const Rect box = rect ? rect->rect() : Rect{};
    const TextSettings s = settings(pixelsPerUnit);
    if (!cache_.valid || cache_.box != box || cache_.settings != s || cache_.text != text) {
        cache_.layout = layoutText(text, s, box);
        cache_.text = text;
        cache_.settings = s;
        cache_.box = box;
        cache_.valid = true;
    }
    return cache_.layout;
}

AxisMeasure Label::measureContent(int axis, const UiRect& rect, std::span<UiRect* const>) {
    if (axis == 0) return {0, preferredWidth(), 0};
    // At the final width the last layout of the text already knows its height; else the height
    // is measured once for each change of text, settings or width.
    const TextSettings s = settings(cache_.settings.pixelsPerUnit);
    const float width = rect.width();
    if (cache_.valid && cache_.box.width == width && cache_.text == text && cache_.settings == s)
        return {0, cache_.layout.preferredHeight, 0};
    if (!height_.holds(text, s, width))
        height_.keep(text, s, width, preferredTextHeight(text, s, width));
    return {0, height_.value, 0};
}

std::optional<std::string> RichTextLabel::linkAt(Vec2 screenPoint, const ScreenSpace& space) const {
    const auto local = screenToLocal(object(), screenPoint, space);
    if (!local) return std::nullopt;
    const TextLink* link = layout(lastPixelsPerUnit()).linkAt(*local);
    if (!link) return std::nullopt;
    return link->identifier;
}

}  // namespace stagehand
