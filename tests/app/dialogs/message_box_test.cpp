// Message and menu boxes built from the shell's templates.
#include "app/dialogs/message_box.h"
#include "app/dialogs/menu_box.h"
#include "app_fixture.h"
#include "engine/ui/layout/layout_size.h"

namespace stagehand::testing {
namespace {

class DialogTest : public AppTest {
  protected:
    DialogTest() {
        world.scenes().loadNow("Main");
        steps(1);
    }
    ~DialogTest() override { resetDesignRecords(); }
    // The buttons of a box, in order.
    static std::vector<Button*> buttons(const ModalBox& box) {
        std::vector<Button*> out;
        if (SceneObject* parent = box.buttonParent.get())
            for (const auto& child : parent->children())
                if (Button* b = child->find<Button>()) out.push_back(b);
        return out;
    }
    static std::vector<std::string> labels(const ModalBox& box) {
        std::vector<std::string> out;
        for (Button* b : buttons(box)) out.push_back(buttonLabel(b->object())->text);
        return out;
    }
};

TEST_F(DialogTest, ButtonSetsGiveTheirLabelsInOrderAndTheirResults) {
    using R = DialogResult;
    struct Case {
        MessageBoxButtons set;
        std::vector<std::string> labels;
        std::vector<R> results;
    };
    const Case cases[] = {
        {MessageBoxButtons::OK, {"OK"}, {R::OK}},
        {MessageBoxButtons::OKCancel, {"OK", "Cancel"}, {R::OK, R::Cancel}},
        {MessageBoxButtons::YesNo, {"Yes", "No"}, {R::Yes, R::No}},
        {MessageBoxButtons::YesNoCancel, {"Yes", "No", "Cancel"}, {R::Yes, R::No, R::Cancel}},
        {MessageBoxButtons::RetryCancel, {"Retry", "Cancel"}, {R::Retry, R::Cancel}},
        {MessageBoxButtons::AbortRetryIgnore,
         {"Abort", "Retry", "Ignore"},
         {R::Abort, R::Retry, R::Ignore}},
    };
    for (const Case& c : cases) {
        for (std::size_t press = 0; press < c.labels.size(); ++press) {
            std::vector<R> got;
            MessageBox* box = MessageBox::Show(
                world, "Message", "Title", [&](R r) { got.push_back(r); }, c.set);
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(labels(*box), c.labels);
            Ref<MessageBox> alive(box);
            buttons(*box)[press]->press();
            EXPECT_EQ(got, std::vector<R>{c.results[press]}) << c.labels[press];
            EXPECT_FALSE(alive);  // the box is gone
        }
    }
}

TEST_F(DialogTest, BoxesWithoutWorkingButtonsStillCloseThroughTheTemplateButton) {
    std::vector<DialogResult> got;
    MessageBox* box = MessageBox::Show(
        world, "m", "t", [&](DialogResult r) { got.push_back(r); },
        static_cast<MessageBoxButtons>(42));
    ASSERT_EQ(buttons(*box).size(), 1u);
    EXPECT_EQ(labels(*box), std::vector<std::string>{"Close"});
    buttons(*box)[0]->press();
    EXPECT_EQ(got, std::vector<DialogResult>{DialogResult::Cancel});
    EXPECT_EQ(world.findComponent<MessageBox>(), nullptr);

    MenuBox* menu = MenuBox::Show(world, {}, {}, "Nothing");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(labels(*menu), std::vector<std::string>{"Close"});
    buttons(*menu)[0]->press();
    EXPECT_EQ(world.findComponent<MenuBox>(), nullptr);
}

TEST_F(DialogTest, EmptyTitleOrMessageRemovesItsElement) {
    struct Case {
        std::optional<std::string> message, title;
        bool hasMessage, hasTitle;
    };
    for (const Case& c :
         {Case{"m", "", true, false}, Case{"", "t", false, true},
          Case{std::nullopt, std::nullopt, false, false}, Case{"m", "t", true, true}}) {
        MessageBox* box =
            MessageBox::Show(world, c.message, c.title, nullptr, MessageBoxButtons::OK);
        EXPECT_EQ(bool(box->Message), c.hasMessage);
        EXPECT_EQ(bool(box->Title), c.hasTitle);
        EXPECT_EQ(box->object().findDescendant("Message") != nullptr, c.hasMessage);
        EXPECT_EQ(box->object().findDescendant("Title") != nullptr, c.hasTitle);
        // The message's scroll view goes with it, leaving no gap.
        EXPECT_EQ(box->object().findDescendant("Message View") != nullptr, c.hasMessage);
        box->Close();
    }
}

TEST_F(DialogTest, LocalizeTranslatesButtonsAndOnlyOnRequestTitleAndMessage) {
    MessageBox::Localize = [](const std::string& s) { return "[" + s + "]"; };
    MessageBox* box = MessageBox::Show(world, "m", "t", nullptr, MessageBoxButtons::YesNo);
    EXPECT_EQ(labels(*box), (std::vector<std::string>{"[Yes]", "[No]"}));
    EXPECT_EQ(box->Title->text, "t");
    EXPECT_EQ(box->Message->text, "m");
    MessageBox::LocalizeTitleAndMessage = true;
    box = MessageBox::Show(world, "m", "t", nullptr, MessageBoxButtons::OK);
    EXPECT_EQ(box->Title->text, "[t]");
    EXPECT_EQ(box->Message->text, "[m]");
    // Menu titles follow the same rule; option labels are never translated.
    MenuBox* menu = MenuBox::Show(world, {"One"}, {[] {}}, "t");
    EXPECT_EQ(menu->Title->text, "[t]");
    EXPECT_EQ(labels(*menu), std::vector<std::string>{"One"});
}

TEST_F(DialogTest, SizedOnceAtTheFirstTickToItsTexts) {
    MessageBox* box =
        MessageBox::Show(world, "A message", "A title", nullptr, MessageBoxButtons::OKCancel);
    EXPECT_FALSE(box->isSetup);
    // Make the first button's label two lines tall.
    buttonLabel(buttons(*box)[0]->object())->text = "Two\nlines";
    world.clock().tickSeconds = 1000;  // no tick yet
    steps(3);
    EXPECT_FALSE(box->isSetup);
    world.clock().tickSeconds = 0.02f;
    steps(1, 0.02f);
    ASSERT_TRUE(box->isSetup);
    for (Button* b : buttons(*box)) {
        const float labelHeight = buttonLabel(b->object())->preferredHeight();
        EXPECT_FLOAT_EQ(b->object().find<LayoutSize>()->minHeight, labelHeight + 10);
    }
    EXPECT_FLOAT_EQ(box->Title->object().find<LayoutSize>()->minHeight,
                    box->Title->preferredHeight());
    const float twoLines = buttons(*box)[0]->object().find<LayoutSize>()->minHeight;
    const float oneLine = buttons(*box)[1]->object().find<LayoutSize>()->minHeight;
    EXPECT_NEAR(twoLines - 10, 2 * (oneLine - 10), 1.0f);
}

TEST_F(DialogTest, MenuBoxOptionsRunTheirActionThenClose) {
    std::vector<int> ran;
    MenuBox* box = MenuBox::Show(
        world, {"One", "Two\nlines", "Three"},
        {[&] { ran.push_back(1); }, [&] { ran.push_back(2); }, [&] { ran.push_back(3); }},
        "Choose");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(labels(*box), (std::vector<std::string>{"One", "Two\nlines", "Three"}));
    EXPECT_FALSE(box->Message);  // never a message
    EXPECT_FALSE(box->Button);   // the template button is gone
    Ref<MenuBox> alive(box);
    buttons(*box)[1]->press();
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_FALSE(alive);
}

TEST_F(DialogTest, MenuBoxWithUnequalListsBuildsNothing) {
    EXPECT_EQ(MenuBox::Show(world, {"One", "Two"}, {[] {}}, "t"), nullptr);
    EXPECT_TRUE(
        logs.contains("MenuBox.Show must be called with an equal number of options and actions."));
    EXPECT_EQ(world.findComponent<MenuBox>(), nullptr);
}

}  // namespace
}  // namespace stagehand::testing
