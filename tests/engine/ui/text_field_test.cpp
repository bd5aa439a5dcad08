// Tests of the text field: editing by code point, the focus (a tap takes it and starts text
// entry, a press elsewhere or the field's end lets it go), typed text and editing keys from the
// input service, and what the label and the caret show.
#include "engine/ui/widgets/text_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/text_entry.h"
#include "engine/render/text/text_layout.h"
#include "ui_test_world.h"

namespace stagehand {
namespace {

using testing::UiTestWorld;

constexpr Vec2 kField{270, 480};  // the field's centre on the 540 x 960 screen
constexpr Vec2 kElsewhere{270, 100};

// Records what the fields ask of the system.
class RecordingKeyboard : public platform::TextEntryKeyboard {
  public:
    explicit RecordingKeyboard(std::vector<std::string>& calls) : calls_(calls) {}
    void start(const Rect& area) override {
        calls_.push_back("start " + std::to_string(static_cast<int>(area.x)) + " " +
                         std::to_string(static_cast<int>(area.y)) + " " +
                         std::to_string(static_cast<int>(area.width)) + " " +
                         std::to_string(static_cast<int>(area.height)));
    }
    void stop() override { calls_.push_back("stop"); }

  private:
    std::vector<std::string>& calls_;
};

class TextFieldTest : public ::testing::Test {
  protected:
    TextFieldTest()
        : previous_(platform::useTextEntryKeyboard(std::make_unique<RecordingKeyboard>(calls))) {
        w.build([this](SceneObject& canvas) {
            field = &makeTextField(canvas, "Field", "Search",
                                   [this](const std::string& text) { changes.push_back(text); });
            field->object().find<UiRect>()->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 110});
        });
    }
    ~TextFieldTest() override {
        platform::stopTextEntry();
        platform::useTextEntryKeyboard(std::move(previous_));
    }
    void type(const std::string& text) {
        w.input->push(InputEvent::typed(text));
        w.step();
    }
    void press(Key key) {
        w.input->push(InputEvent::keyDown(key));
        w.step();
        w.input->push(InputEvent::keyUp(key));
        w.step();
    }

    std::vector<std::string> calls;
    std::vector<std::string> changes;
    UiTestWorld w;
    TextField* field = nullptr;

  private:
    std::unique_ptr<platform::TextEntryKeyboard> previous_;
};

TEST_F(TextFieldTest, EditingMovesAndDeletesWholeCodePoints) {
    // a, e with acute (2 bytes), the euro sign (3 bytes), a clef (4 bytes).
    field->insert("a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E");
    EXPECT_EQ(field->caretOffset(), 10u);
    field->deleteBackward();
    EXPECT_EQ(field->text(), "a\xC3\xA9\xE2\x82\xAC");
    field->moveCaretLeft();
    EXPECT_EQ(field->caretOffset(), 3u);
    field->moveCaretLeft();
    EXPECT_EQ(field->caretOffset(), 1u);
    field->insert("b");
    EXPECT_EQ(field->text(), "ab\xC3\xA9\xE2\x82\xAC");
    field->deleteForward();
    EXPECT_EQ(field->text(), "ab\xE2\x82\xAC");
    field->moveCaretEnd();
    field->moveCaretRight();  // nothing past the end
    EXPECT_EQ(field->caretOffset(), field->text().size());
    field->moveCaretHome();
    field->deleteBackward();  // nothing before the start
    field->moveCaretLeft();
    EXPECT_EQ(field->caretOffset(), 0u);
    field->deleteForward();
    EXPECT_EQ(field->text(), "b\xE2\x82\xAC");
    EXPECT_EQ(changes, (std::vector<std::string>{"a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E",
                                                 "a\xC3\xA9\xE2\x82\xAC", "ab\xC3\xA9\xE2\x82\xAC",
                                                 "ab\xE2\x82\xAC", "b\xE2\x82\xAC"}));
}

TEST_F(TextFieldTest, InsertedTextIsValidWithoutControlsAndWithinTheLimit) {
    field->maxCodePoints = 5;
    field->insert("a\n\tb\x7F\xFF");  // \xFF is no UTF-8: it becomes U+FFFD
    EXPECT_EQ(field->text(), "ab\xEF\xBF\xBD");
    field->insert("\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(field->text(), "ab\xEF\xBF\xBD\xC3\xA9\xC3\xA9");
    field->insert("x");  // full: no change, no change action
    EXPECT_EQ(changes.size(), 2u);
    field->setText("a very long text");
    EXPECT_EQ(field->text(), "a ver");
    EXPECT_EQ(field->caretOffset(), 5u);
}

TEST_F(TextFieldTest, ATapTakesTheFocusAndTypingAndKeysEditUntilAPressElsewhere) {
    type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    w.tap(kField);
    ASSERT_TRUE(field->focused());
    // The field in window pixels from the top-left: 300 x 55 around the screen's centre.
    EXPECT_EQ(calls, (std::vector<std::string>{"start 120 452 300 55"}));
    EXPECT_TRUE(platform::textEntryActive());

    type("Mikrofon");
    press(Key::Backspace);
    press(Key::Home);
    press(Key::Delete);
    press(Key::End);
    press(Key::Left);
    type("o");
    EXPECT_EQ(field->text(), "ikrofoo");
    EXPECT_EQ(changes.back(), "ikrofoo");

    w.tap(kElsewhere);
    EXPECT_FALSE(field->focused());
    EXPECT_FALSE(platform::textEntryActive());
    EXPECT_EQ(calls.back(), "stop");
    type("x");
    EXPECT_EQ(field->text(), "ikrofoo");
}

TEST_F(TextFieldTest, EnterAndTheFieldsEndLetTheFocusGo) {
    w.tap(kField);
    press(Key::Enter);
    EXPECT_FALSE(field->focused());
    w.tap(kField);
    ASSERT_TRUE(platform::textEntryActive());
    w.world.destroy(field->object());
    w.step();
    EXPECT_FALSE(platform::textEntryActive());
    EXPECT_EQ(calls.back(), "stop");
}

TEST_F(TextFieldTest, ThePlaceholderShowsWhileEmptyAndTheCaretWhileFocused) {
    const TextLabel& label = *field->label;
    SceneObject& caret = field->caret->object();
    w.step();
    EXPECT_EQ(label.text, "Search");
    EXPECT_EQ(label.color, field->placeholderColor);
    EXPECT_FALSE(caret.activeSelf());

    w.tap(kField);
    EXPECT_TRUE(caret.activeSelf());
    EXPECT_FLOAT_EQ(field->caret->position.x, 0);
    type("ab");
    EXPECT_EQ(label.text, "ab");
    EXPECT_EQ(label.color, field->textColor);
    const float afterB = field->caret->position.x;
    EXPECT_GT(afterB, 0);
    press(Key::Left);
    EXPECT_LT(field->caret->position.x, afterB);
    EXPECT_GT(field->caret->position.x, 0);
    // An input method's unfinished composition shows at the caret, before it is committed.
    w.input->push(InputEvent::composing("x"));
    w.step();
    EXPECT_EQ(label.text, "axb");
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(TextFieldTest, ATextWiderThanTheFieldShowsThePartAroundTheCaret) {
    const TextLabel& label = *field->label;
    const float room = label.object().find<UiRect>()->width();
    w.tap(kField);
    std::string words;
    for (int i = 0; i < 12; ++i) words += "word" + std::to_string(i) + " ";
    type(words);
    // The caret at the end: the start gives way to a "…", the end shows.
    EXPECT_EQ(label.text.rfind("\xE2\x80\xA6", 0), 0u) << label.text;
    EXPECT_NE(label.text.find("word11"), std::string::npos);
    EXPECT_LE(preferredTextWidth(label.text, label.settings()), room);
    EXPECT_LE(field->caret->position.x, room);
    // The caret at the start: the start shows, the end is cut.
    press(Key::Home);
    EXPECT_EQ(label.text.rfind("word0 ", 0), 0u) << label.text;
    EXPECT_EQ(label.text.find("word11"), std::string::npos);
    EXPECT_FLOAT_EQ(field->caret->position.x, 0);
    EXPECT_EQ(field->text(), words);
}

TEST(TextFields, FocusingOneFieldTakesTheFocusFromTheOther) {
    UiTestWorld w;
    TextField* first = nullptr;
    TextField* second = nullptr;
    w.build([&](SceneObject& canvas) {
        first = &makeTextField(canvas, "First", "", nullptr);
        first->object().find<UiRect>()->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {600, 110});
        second = &makeTextField(canvas, "Second", "", nullptr);
        second->object().find<UiRect>()->place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {600, 110});
    });
    w.tap({270, 480 + 150});
    ASSERT_TRUE(first->focused());
    w.tap({270, 480 - 150});
    EXPECT_FALSE(first->focused());
    EXPECT_TRUE(second->focused());
    EXPECT_TRUE(platform::textEntryActive());
    w.input->push(InputEvent::typed("z"));
    w.step();
    EXPECT_EQ(first->text(), "");
    EXPECT_EQ(second->text(), "z");
    second->unfocus();
}

}  // namespace
}  // namespace stagehand
