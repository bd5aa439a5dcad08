// Tests of the accordion: a press on the heading opens and closes the entry, the column around it
// follows, the sign shows the state, and a switch that cannot be operated stays as it is.
#include "engine/ui/widgets/accordion.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "ui_test_world.h"

namespace stagehand {
namespace {

using testing::element;
using testing::UiTestWorld;

// A column at the top of the screen holding two entries; each entry is a 100-unit heading with an
// accordion and a 300-unit body under it. On the 540 x 960 screen a unit is half a pixel.
class AccordionTest : public ::testing::Test {
  protected:
    struct Entry {
        Accordion* accordion = nullptr;
        SceneObject* object = nullptr;
        SceneObject* body = nullptr;
        TextLabel* sign = nullptr;
    };

    void SetUp() override {
        w.build([this](SceneObject& canvas) {
            SceneObject& c = element(canvas, "Column", {0.5f, 1}, {0, 0}, {800, 0}, {0.5f, 1});
            c.add<VerticalLayout>();
            c.add<FitToContent>().vertical = FitToContent::Fit::Preferred;
            column = c.find<UiRect>();
            for (Entry& e : entries) e = makeEntry(c);
        });
    }

    static Entry makeEntry(SceneObject& column) {
        Entry e;
        SceneObject& o = column.createChild("Entry");
        o.add<UiRect>();
        o.add<VerticalLayout>();
        o.add<FitToContent>().vertical = FitToContent::Fit::Preferred;
        SceneObject& heading = o.createChild("Heading");
        heading.add<UiRect>();
        heading.add<UiImage>();
        heading.add<LayoutSize>().preferredHeight = 100;
        SceneObject& sign = heading.createChild("Sign");
        sign.add<UiRect>();
        SceneObject& body = o.createChild("Body");
        body.add<UiRect>();
        body.add<LayoutSize>().preferredHeight = 300;
        e.sign = &sign.add<TextLabel>();
        e.accordion = &heading.add<Accordion>();
        e.accordion->setBody(body);
        e.accordion->indicator = e.sign;
        e.object = &o;
        e.body = &body;
        return e;
    }

    // The middle of an entry's heading on screen (pixels from the bottom-left corner).
    static Vec2 headingCentre(const Entry& e) {
        const Vec3 p = e.accordion->object().find<UiRect>()->worldPoint({0.5f, 0.5f});
        return {p.x, p.y};
    }

    UiTestWorld w;
    UiRect* column = nullptr;
    Entry entries[2];
};

TEST_F(AccordionTest, EntriesStartClosedWithTheColumnHoldingOnlyTheHeadings) {
    for (const Entry& e : entries) {
        EXPECT_FALSE(e.accordion->isOn());
        EXPECT_FALSE(e.body->activeSelf());
        EXPECT_EQ(e.sign->text, "+");
    }
    EXPECT_FLOAT_EQ(column->height(), 200);
}

TEST_F(AccordionTest, APressOnTheHeadingOpensTheEntryAndTheLayoutFollows) {
    const Entry& first = entries[0];
    const Entry& second = entries[1];
    const float secondTop = second.object->find<UiRect>()->worldPoint({0.5f, 1}).y;
    std::vector<bool> changes;
    first.accordion->addChangeAction([&](bool open) { changes.push_back(open); });

    w.tap(headingCentre(first));
    EXPECT_TRUE(first.accordion->isOn());
    EXPECT_TRUE(first.body->activeSelf());
    EXPECT_EQ(first.sign->text, "\xE2\x88\x92");
    EXPECT_FALSE(second.accordion->isOn());
    EXPECT_FLOAT_EQ(column->height(), 500);
    EXPECT_FLOAT_EQ(first.object->find<UiRect>()->height(), 400);
    // The second entry moved down by the body's 300 units, 150 pixels.
    EXPECT_NEAR(second.object->find<UiRect>()->worldPoint({0.5f, 1}).y, secondTop - 150, 1e-3f);

    w.tap(headingCentre(first));
    EXPECT_FALSE(first.accordion->isOn());
    EXPECT_FALSE(first.body->activeSelf());
    EXPECT_FLOAT_EQ(column->height(), 200);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(AccordionTest, AStateSetInCodeShowsItsBodyAtOnceAndItsSignByTheNextDrawing) {
    Accordion& a = *entries[1].accordion;
    a.setOnQuietly(true);
    EXPECT_TRUE(entries[1].body->activeSelf());
    w.step();
    EXPECT_EQ(entries[1].sign->text, "\xE2\x88\x92");
    EXPECT_FLOAT_EQ(column->height(), 500);
    a.setOn(false);
    EXPECT_FALSE(entries[1].body->activeSelf());
    w.step();
    EXPECT_EQ(entries[1].sign->text, "+");
}

TEST_F(AccordionTest, ASwitchThatCannotBeOperatedIgnoresPresses) {
    Accordion& a = *entries[0].accordion;
    a.interactable = false;
    w.tap(headingCentre(entries[0]));
    EXPECT_FALSE(a.isOn());
    a.setOnQuietly(true);
    w.tap(headingCentre(entries[0]));
    EXPECT_TRUE(a.isOn());
}

TEST(Accordion, ACopyKeepsItsStateAndOpensItsOwnBody) {
    UiTestWorld w;
    SceneObject* original = nullptr;
    w.build([&](SceneObject& canvas) {
        original = &element(canvas, "Entry", {0.5f, 0.5f}, {0, 0}, {400, 100});
        original->add<UiImage>();
        SceneObject& body = original->createChild("Body");
        body.add<UiRect>();
        auto& a = original->add<Accordion>();
        a.setBody(body);
        a.setOnQuietly(true);
    });
    SceneObject& copy = w.world.copyTree(*original, original->parent());
    Accordion& a = *copy.find<Accordion>();
    EXPECT_TRUE(a.isOn());
    ASSERT_EQ(a.body(), copy.findChild("Body"));
    a.setOn(false);
    EXPECT_FALSE(copy.findChild("Body")->activeSelf());
    EXPECT_TRUE(original->findChild("Body")->activeSelf());
}

}  // namespace
}  // namespace stagehand
