// A one-line text field. A tap gives it the focus and asks the system for typed text (on a phone
// that raises the on-screen keyboard); while focused it puts the typed text at its caret, edits
// with the keys (backspace and delete by code point, left, right, home, end; enter lets the focus
// go) and runs its change actions after every change of its text. A press anywhere else, or the
// field's end, lets the focus go and stops the typing. It shows its text in its label (an input
// method's unfinished composition at the caret; a text wider than the field shows the part around
// the caret, cut with "…"), or its placeholder while empty, and a blinking caret. At most one
// field has the focus. Main thread only; the label and the caret belong to the field's object,
// the change actions to the field.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/label.h"
#include "engine/ui/widgets/pressable.h"

namespace stagehand {

class TextField : public Pressable {
    STAGEHAND_COMPONENT(TextField)

  public:
    using ChangeAction = std::function<void(const std::string& text)>;

    Ref<TextLabel> label;  // shows the text or the placeholder (plain text, one line)
    Ref<UiRect> caret;     // a thin bar under the label, moved to the caret
    std::string placeholder;
    Color textColor = Color::black();
    Color placeholderColor{0.5f, 0.5f, 0.5f, 1};
    std::size_t maxCodePoints = 200;  // typing stops there

    const std::string& text() const { return text_; }
    // Replaces the text (made valid UTF-8, cut to the limit) and puts the caret at its end; runs
    // the change actions when the text differs.
    void setText(std::string_view text);
    // The caret as a byte offset into text(), always at a code point's start.
    std::size_t caretOffset() const { return caret_; }
    void addChangeAction(ChangeAction action) { actions_.push_back(std::move(action)); }

    bool focused() const { return focused_; }
    // Takes the focus (from any other field) and starts text entry; `area` is where the field
    // shows, in window pixels from the top-left corner.
    void focus(const Rect& area);
    // Lets the focus go and stops text entry.
    void unfocus();

    // ---- Editing, as the keys do it ----
    // Inserts text at the caret: invalid UTF-8 becomes U+FFFD, control characters are dropped,
    // and nothing goes past maxCodePoints.
    void insert(std::string_view utf8);
    void deleteBackward();
    void deleteForward();
    void moveCaretLeft();
    void moveCaretRight();
    void moveCaretHome() { moveCaretTo(0); }
    void moveCaretEnd() { moveCaretTo(text_.size()); }

    void pointerDown(const PointerEvent& e) override;
    void pressed(const PointerEvent& e) override;
    // Takes this frame's typed text and keys while focused; lets the focus go on a press
    // elsewhere.
    void onFrame() override;
    // Shows the text or the placeholder, and places the caret.
    void onAfterFrame() override;
    void onDestroyed() override;

  private:
    void moveCaretTo(std::size_t offset);
    void changed();
    // Puts the text (or the placeholder) into the label, cut to the field's width around the
    // caret; returns the width of what stands before the caret.
    float showText(TextLabel& shown, const std::string& composing);

    std::string text_;
    std::size_t caret_ = 0;
    bool focused_ = false;
    bool pressedThisFrame_ = false;
    float blinkSeconds_ = 0;
    Rect area_;
    std::vector<ChangeAction> actions_;
    // What the label shows was made from these; it is made again only when one changes.
    std::string shownFrom_, shownComposing_;
    std::size_t shownCaret_ = 0;
    float shownRoom_ = -1;
    float caretX_ = 0;
};

// A field with the look's colours: a rounded panel the width of its parent's layout, a label
// with the placeholder and the caret. `onChange` (may be empty) gets the text after each change.
TextField& makeTextField(SceneObject& parent, std::string name, std::string placeholder,
                         TextField::ChangeAction onChange);

}  // namespace stagehand
