// Text field editing, focus and display. Main thread only.
#include "engine/ui/widgets/text_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/text_entry.h"
#include "engine/render/text/rich_text.h"
#include "engine/render/text/text_layout.h"
#include "engine/render/text/utf8.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_system.h"

namespace stagehand {
namespace {

constexpr float kBlinkPeriod = 1.0f;  // seconds: shown for the first half
constexpr float kFieldHeight = 110;
constexpr float kPadding = 30;
constexpr float kCaretWidth = 4;

// Valid UTF-8 without control characters, of at most `limit` code points.
std::string cleanText(std::string_view utf8, std::size_t limit) {
    const std::string valid = visibleText(utf8, false);
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto byte = static_cast<unsigned char>(valid[i]);
        // Only a code point's first byte is tested and counted; the bytes that continue it follow
        // it. Control characters are skipped before counting, so with a limit of 2 "a", newline,
        // "bc" gives "ab", and stopping at a first byte leaves no half character.
        if (!continuesCodePoint(valid[i])) {
            if (byte < 0x20 || byte == 0x7F) continue;
            if (++count > limit) break;
        }
        out.push_back(valid[i]);
    }
    return out;
}

// The width the text takes on a line in this label's settings; trailing spaces count.
float lineWidth(const TextLabel& label, const std::string& text) {
    if (text.empty()) return 0;
    const TextSettings s = label.settings();
    // The bar after the text keeps trailing spaces from standing at the line's end, where a layout
    // may leave them out; its own width is then taken off.
    return preferredTextWidth(text + "|", s) - preferredTextWidth("|", s);
}

// Where each code point of the text starts, and its end.
std::vector<std::size_t> codePointStarts(const std::string& s) {
    // For "aé", which takes three bytes, this gives 0, 1 and 3; for an empty text just 0.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!continuesCodePoint(s[i])) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

// The longest end of `text` that fits in `room` after a "…" (all of it when it fits).
std::string fitTail(const TextLabel& label, const std::string& text, float room) {
    if (lineWidth(label, text) <= room) return text;
    const std::vector<std::size_t> starts = codePointStarts(text);
    // Binary search over the cuts: the one at lo is too wide, the one at hi is accepted. With five
    // characters of which two fit after the "…", (lo, hi) goes (0, 5), (2, 5), (2, 3), and the cut
    // at 3 keeps the last two. If none fits, the "…" stands alone.
    std::size_t lo = 0, hi = starts.size() - 1;  // cut at starts[hi] always fits
    while (lo + 1 < hi) {
        const std::size_t mid = (lo + hi) / 2;
        (lineWidth(label, kEllipsis + text.substr(starts[mid])) <= room ? hi : lo) = mid;
    }
    return kEllipsis + text.substr(starts[hi]);
}

// The longest start of `text` that fits in `room` after `head`.
std::string fitHead(const TextLabel& label, const std::string& head, const std::string& text,
                    float room) {
    const std::vector<std::size_t> starts = codePointStarts(text);
    // The mirror of fitTail(): here lo is the accepted cut and hi the one too wide. The width
    // includes the head, so a head that fills the room leaves an empty string.
    std::size_t lo = 0, hi = starts.size() - 1;  // keeping starts[lo] bytes always fits
    if (lineWidth(label, head + text) <= room) return text;
    while (lo + 1 < hi) {
        const std::size_t mid = (lo + hi) / 2;
        (lineWidth(label, head + text.substr(0, starts[mid])) <= room ? lo : hi) = mid;
    }
    return text.substr(0, starts[lo]);
}

// One reference shared by every field, which is how focus() finds the field to take the focus
// from.
Ref<TextField>& focusedField() {
    static Ref<TextField> field;
    return field;
}

}  // namespace

void TextField::setText(std::string_view text) {
    std::string clean = cleanText(text, maxCodePoints);
    // The caret goes to the end even when the text turns out the same and no action runs.
    caret_ = clean.size();
    if (clean == text_) return;
    text_ = std::move(clean);
    changed();
}

void TextField::focus(const Rect& area) {
    // The other field must let go first: its unfocus() stops text entry, which would otherwise end
    // the entry started below.
    if (TextField* other = focusedField().get(); other && other != this) other->unfocus();
    focusedField() = this;
    focused_ = true;
    area_ = area;
    blinkSeconds_ = 0;
    platform::startTextEntry(area);
}

void TextField::unfocus() {
    // Also protects other fields: onDestroyed() calls this whether or not the field has the focus,
    // and without the check it would stop the text entry of the one that has.
    if (!focused_) return;
    focused_ = false;
    if (focusedField().get() == this) focusedField() = nullptr;
    platform::stopTextEntry();
}

void TextField::insert(std::string_view utf8) {
    // The inner minimum keeps the unsigned subtraction from wrapping when maxCodePoints was
    // lowered below the present length: with 198 code points and a limit of 100, the room is 0.
    const std::size_t room = maxCodePoints - std::min(maxCodePoints, codePointCount(text_));
    const std::string clean = cleanText(utf8, room);
    if (clean.empty()) return;
    text_.insert(caret_, clean);
    caret_ += clean.size();
    changed();
}

void TextField::deleteBackward() {
    if (caret_ == 0) return;
    const std::size_t end = caret_;
    // Lets the caret movement find the start of the code point, so all its bytes go together:
    // after "aé" the caret moves from 3 to 1 and two bytes are erased.
    moveCaretLeft();
    text_.erase(caret_, end - caret_);
    changed();
}

void TextField::deleteForward() {
    if (caret_ >= text_.size()) return;
    const std::size_t start = caret_;
    moveCaretRight();
    text_.erase(start, caret_ - start);
    // The caret was moved just to find the end of the code point; it goes back to where the erased
    // bytes began.
    caret_ = start;
    changed();
}

void TextField::moveCaretLeft() {
    // The step back is in the condition: it repeats while the byte reached continues a code point
    // and stops at its first byte or at 0.
    while (caret_ > 0 && continuesCodePoint(text_[--caret_])) {
    }
    blinkSeconds_ = 0;
}

void TextField::moveCaretRight() {
    // Steps off the first byte; the loop below then passes the bytes that continue the code point.
    if (caret_ < text_.size()) ++caret_;
    while (caret_ < text_.size() && continuesCodePoint(text_[caret_])) ++caret_;
    blinkSeconds_ = 0;
}

void TextField::moveCaretTo(std::size_t offset) {
    // Doesn't look for a code point's start; callers must pass one, as home and end do with 0 and
    // the text's size.
    caret_ = std::min(offset, text_.size());
    blinkSeconds_ = 0;
}

void TextField::changed() {
    // Restarts the blink in its lit half, so the caret is visible right after an edit.
    blinkSeconds_ = 0;
    // A copy: an action may add actions or replace the text.
    const std::vector<ChangeAction> actions = actions_;
    const std::string now = text_;
    for (const ChangeAction& action : actions)
        if (action) action(now);
}

void TextField::pointerDown(const PointerEvent& e) {
    Pressable::pointerDown(e);
    // Tells onFrame() that a touch beginning in this frame is on the field, so it keeps the focus;
    // onAfterFrame() clears it.
    pressedThisFrame_ = true;
    if (const UiRect* rect = object().find<UiRect>())
        area_ = fromTopLeft(screenBounds(*rect, e.space), e.space.size.y);
}

void TextField::pressed(const PointerEvent&) {
    // Uses the area that pointerDown() measured for this press.
    if (isInteractable()) focus(area_);
}

void TextField::onFrame() {
    if (!focused_) return;
    const Input* input = Input::of(world());
    if (!input) return;
    if (!isInteractable()) {
        unfocus();
        return;
    }
    // A press that began anywhere but on the field takes the focus away.
    for (const Touch& t : input->touches())
        if (t.phase == TouchPhase::Began && !pressedThisFrame_) {
            unfocus();
            return;
        }
    // Typed text goes in before the keys act, so a Backspace in the same frame removes what was
    // just typed. Enter comes last, so the frame's text is still taken before the focus goes.
    if (!input->typedText().empty()) insert(input->typedText());
    if (input->keyPressed(Key::Backspace)) deleteBackward();
    if (input->keyPressed(Key::Delete)) deleteForward();
    if (input->keyPressed(Key::Left)) moveCaretLeft();
    if (input->keyPressed(Key::Right)) moveCaretRight();
    if (input->keyWentDown(Key::Home)) moveCaretHome();
    if (input->keyWentDown(Key::End)) moveCaretEnd();
    if (input->keyWentDown(Key::Enter)) unfocus();
}

void TextField::onAfterFrame() {
    Pressable::onAfterFrame();
    // Cleared before the early return below, so that a field without a label also forgets the
    // press.
    pressedThisFrame_ = false;
    TextLabel* shown = label.get();
    if (!shown) return;
    static const std::string kNothing;
    // Unfinished composition is shown just in the focused field; others use the empty string.
    const Input* input = focused_ ? Input::of(world()) : nullptr;
    const std::string& composing = input ? input->composingText() : kNothing;
    const UiRect* box = shown->object().find<UiRect>();
    const float room = box ? box->width() : 0;
    // Fitting the text measures it many times, so it is done again only when something differs.
    // shownRoom_ starts at -1, which no real width equals, so the first frame fills the label.
    if (shownRoom_ != room || shownCaret_ != caret_ || shownFrom_ != text_ ||
        shownComposing_ != composing) {
        shownFrom_ = text_;
        shownComposing_ = composing;
        shownCaret_ = caret_;
        // Must be set before showText(), which reads the room from it.
        shownRoom_ = room;
        caretX_ = showText(*shown, composing);
    }
    blinkSeconds_ += world().clock().frameSeconds;
    if (UiRect* bar = caret.get()) {
        // At 1.3 seconds the remainder is 0.3 and the caret shows; at 1.7 it is 0.7 and the caret
        // is hidden.
        const bool lit = focused_ && std::fmod(blinkSeconds_, kBlinkPeriod) < kBlinkPeriod / 2;
        bar->object().setActive(lit);
        bar->position.x = caretX_;
    }
}

float TextField::showText(TextLabel& shown, const std::string& composing) {
    // The composition isn't part of text_ yet; placing it before the caret makes the caret stand
    // after it.
    std::string before = text_.substr(0, caret_) + composing;
    if (text_.empty() && composing.empty()) {
        shown.text = placeholder;
        shown.color = placeholderColor;
    } else {
        // A text wider than the field shows the part around the caret.
        std::string after = text_.substr(caret_);
        // A room of 0 means that no width is known, and the text is then left uncut.
        if (shownRoom_ > 0 && lineWidth(shown, before + after) > shownRoom_) {
            // The part before the caret is fitted first and the part after gets what is left, so
            // the caret stays in view.
            before = fitTail(shown, before, shownRoom_);
            after = fitHead(shown, before, after, shownRoom_);
        }
        shown.text = before + after;
        shown.color = textColor;
    }
    // Measures the cut text with its "…", so the result is the caret's distance from the label's
    // left edge; it is 0 with the placeholder.
    return lineWidth(shown, before);
}

void TextField::onDestroyed() {
    unfocus();
}

TextField& makeTextField(SceneObject& parent, std::string name, std::string placeholder,
                         TextField::ChangeAction onChange) {
    UiImage& panel = makePanel(parent, std::move(name), uiLook().button, UiLook::kCorner);
    SceneObject& o = panel.object();
    o.find<UiRect>()->size = {600, kFieldHeight};
    // States the height to the layout around the field as well, which may otherwise size the panel
    // without regard to the size set above.
    auto& size = o.add<LayoutSize>();
    size.minHeight = size.preferredHeight = kFieldHeight;

    TextLabel& text = makeLabel(o, "Text", placeholder);
    text.alignment = TextAlignment::MiddleLeft;
    text.wordWrap = false;
    UiRect& textRect = *text.object().find<UiRect>();
    textRect.fillParent();
    // The size of a stretched rectangle is added to its parent's: -60 leaves 30 on either side, or
    // 540 of a panel 600 wide.
    textRect.size = {-2 * kPadding, 0};

    UiImage& bar = makePanel(text.object(), "Caret", uiLook().accent);
    // Presses on the caret bar go to the field instead.
    bar.takesInput = false;
    UiRect& barRect = *bar.object().find<UiRect>();
    // Anchored at the middle of the text's left edge, where the left-aligned text begins, so the x
    // that onAfterFrame() writes can be the text width itself.
    barRect.place({0, 0.5f}, {0, 0.5f}, {0, 0}, {kCaretWidth, UiLook::kFontSize * 1.2f});
    bar.object().setActive(false);

    TextField& field = o.add<TextField>();
    field.label = &text;
    field.caret = &barRect;
    // Moved only here, because the label above was made from it.
    field.placeholder = std::move(placeholder);
    field.textColor = uiLook().text;
    field.placeholderColor = multiply(uiLook().text, {1, 1, 1, 0.5f});
    if (onChange) field.addChangeAction(std::move(onChange));
    return field;
}

}  // namespace stagehand
