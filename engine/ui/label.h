// Text labels of the UI: TextLabel shows its text as written, RichTextLabel reads the rich-text
// markup (colour, bold, italic, underline, size, links). Both wrap and align inside their
// rectangle and report their preferred size to the layout. A rich-text label finds the link
// under a screen point. Main thread only; each label keeps its last text layout.
#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/render/text/text_layout.h"
#include "engine/ui/layout/sized_content.h"
#include "engine/ui/ui_geometry.h"

namespace stagehand {

class Label : public Component, public SizedContent {
    STAGEHAND_COMPONENT_TYPE(Label)

  public:
    std::string text;
    float fontSize = 36;  // canvas units
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::TopLeft;
    bool bold = false;
    bool italic = false;
    bool wordWrap = true;
    float lineSpacing = 1;
    std::optional<Color> linkColor;  // links whose markup gives no colour (none: `color`)
    bool takesInput = false;         // whether it catches pointer presses like an image

    // Whether the text's markup is read (rich text) or shown as written.
    virtual bool readsMarkup() const = 0;

    // The text as it shows (markup removed for rich text).
    std::string shownText() const;
    TextSettings settings(float pixelsPerUnit = 1) const;
    // The height the text needs at the label's current width, and its unwrapped width.
    float preferredHeight() const;
    float preferredWidth() const;
    // The layout of the text in the label's rectangle, made again only when something changed.
    const TextLayout& layout(float pixelsPerUnit = 1) const;

    AxisMeasure measureContent(int axis, const UiRect& rect,
                               std::span<UiRect* const> arranged) override;

  protected:
    float lastPixelsPerUnit() const { return cache_.valid ? cache_.settings.pixelsPerUnit : 1.0f; }

  private:
    struct Cache {
        std::string text;
        TextSettings settings;
        Rect box;
        TextLayout layout;
        bool valid = false;
    };
    // A measure of the text (its unwrapped width, or its height at a width) and what it was
    // measured for.
    struct MeasureCache {
        std::string text;
        TextSettings settings;
        float width = 0;
        float value = 0;
        bool valid = false;
        bool holds(const std::string& t, const TextSettings& s, float w) const {
            return valid && width == w && settings == s && text == t;
        }
        void keep(const std::string& t, const TextSettings& s, float w, float v);
    };
    mutable Cache cache_;
    mutable MeasureCache width_;
    mutable MeasureCache height_;
};

class TextLabel final : public Label {
    STAGEHAND_COMPONENT(TextLabel)

  public:
    bool readsMarkup() const override { return false; }
};

class RichTextLabel final : public Label {
    STAGEHAND_COMPONENT(RichTextLabel)

  public:
    bool readsMarkup() const override { return true; }

    // The identifier of the link under a screen point (pixels, lower-left origin), seen through
    // the camera of `space` (none: the label is on an overlay); none when no link is there.
    std::optional<std::string> linkAt(Vec2 screenPoint, const ScreenSpace& space) const;
};

}  // namespace stagehand
