// Tests of opening a text page at a search result: the line of the match comes to the top of
// the view once the text is laid out, and a target of another resource is dropped unused.
#include "app/content/open_at_search_target.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/common/settings.h"
#include "app/content/search_target.h"
#include "design_records.h"
#include "engine/ui/ui_builder.h"
#include "tests/engine/ui/ui_test_world.h"

namespace stagehand {
namespace {

using testing::UiTestWorld;

class OpenTextAtSearchTargetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 200; ++i) text += "Line " + std::to_string(i) + "\n";
        Settings::url = "Text/Lines";
    }
    void TearDown() override { testing::resetDesignRecords(); }
    std::optional<SearchTarget>& pending() { return AppSession::of(w.world).searchTarget; }
    // The page: a scroll view holding one label with the text, and the opener.
    void open() {
        w.build([this](SceneObject& canvas) {
            ScrollList scroll = makeScrollList(canvas, "Page");
            label = &makeRichLabel(scroll.content, "Text", text, 40);
            auto& opener = canvas.add<OpenTextAtSearchTarget>();
            opener.text = label;
            opener.view = &scroll.view;
            view = &scroll.view;
        });
        w.step(20);
    }
    // How far below the top of the view the top of the line holding this character is, in the
    // view's units.
    float depthInView(std::size_t character) const {
        const TextLayout& layout = label->layout();
        for (const TextLine& line : layout.lines) {
            const GlyphQuad& first = layout.glyphs[line.firstGlyph];
            if (first.character != character) continue;
            const Vec3 world = label->object().localToWorld().transformPoint({0, line.top, 0});
            const UiRect& viewport = *view->viewRect();
            const float y = viewport.object().worldToLocal().transformPoint(world).y;
            return viewport.rect().y + viewport.rect().height - y;
        }
        ADD_FAILURE() << "no line starts at character " << character;
        return 0;
    }

    UiTestWorld w;
    std::string text;
    RichTextLabel* label = nullptr;
    ScrollView* view = nullptr;
};

TEST_F(OpenTextAtSearchTargetTest, TheLineOfTheMatchComesToTheTopOfTheView) {
    const std::size_t character = text.find("Line 60");  // ASCII: bytes are code points
    pending() = SearchTarget{"Text/Lines", "", character};
    open();
    EXPECT_NEAR(depthInView(character), 24, 1);
    EXPECT_FALSE(pending());
    EXPECT_GT(view->verticalPosition(), 0.1f);
    EXPECT_LT(view->verticalPosition(), 0.9f);
}

TEST_F(OpenTextAtSearchTargetTest, ATargetOfAnotherTextIsDroppedAndThePageOpensAtTheTop) {
    pending() = SearchTarget{"Text/Other", "", text.find("Line 60")};
    open();
    EXPECT_FALSE(pending());
    EXPECT_NEAR(view->verticalPosition(), 1, 1e-4f);
    EXPECT_NEAR(depthInView(0), 16, 1);  // the top padding of the list
}

TEST_F(OpenTextAtSearchTargetTest, AnotherWorldsTargetIsNotSeen) {
    UiTestWorld other;
    setSearchTarget(other.world, SearchTarget{"Text/Lines", "", text.find("Line 60")});
    open();
    EXPECT_NEAR(view->verticalPosition(), 1, 1e-4f) << "this world has no target: the top";
    EXPECT_TRUE(AppSession::of(other.world).searchTarget) << "still the other world's";
}

}  // namespace
}  // namespace stagehand
