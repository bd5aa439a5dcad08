// Each row of the reference screens' table is a screen of the app: its scene is registered, the
// main menu has its button, the button opens the row's scene with the row's name in the header,
// and its resource holds something to show.
#include "app/common/reference_screens.h"

#include <gtest/gtest.h>

#include "app/common/load_file.h"
#include "app/content/list_reader.h"
#include "app/navigation/state_selector.h"
#include "app_fixture.h"
#include "engine/resources/resources.h"
#include "engine/ui/label.h"
#include "engine/ui/widgets/button.h"
#include "scenes/lists/list_scenes.h"

namespace stagehand::testing {
namespace {

class ReferenceScreensTest : public AppTest {
  protected:
    ReferenceScreensTest() { registerListScenes(world); }
    void openMenu() {
        world.scenes().loadNow("Main");
        steps(2);
    }
};

TEST_F(ReferenceScreensTest, EveryRowIsAScreenOpenedFromTheMenu) {
    ASSERT_FALSE(referenceScreens().empty());
    for (const ReferenceScreen& row : referenceScreens()) {
        EXPECT_GE(world.scenes().catalog().indexOf(row.scene), 0) << row.scene;
        openMenu();
        SceneObject* entry = world.findObject(row.name);
        Button* button = entry ? entry->find<Button>() : nullptr;
        ASSERT_NE(button, nullptr) << "no menu button \"" << row.name << "\"";
        button->press();
        steps(4);
        EXPECT_EQ(Settings::currentState, row.state);
        EXPECT_EQ(world.scenes().loaded(0).name(), row.scene) << row.state;
        SceneObject* title = world.findObject("Title");
        RichTextLabel* header = title ? title->find<RichTextLabel>() : nullptr;
        ASSERT_NE(header, nullptr) << row.state;
        EXPECT_EQ(header->text, headerTitleOf(row)) << row.state;
    }
}

TEST_F(ReferenceScreensTest, EveryRowsResourceHasSomethingToShow) {
    for (const ReferenceScreen& row : referenceScreens()) {
        if (row.kind == ReferenceKind::Page) {
            EXPECT_FALSE(LoadFile().text(row.url).empty()) << row.url;
            continue;
        }
        const TextResource r = resources::readText(row.url);
        ASSERT_TRUE(r.ok()) << row.url;
        const ListReadResult read = readListItems(r.text);
        EXPECT_TRUE(read.ok()) << row.url;
        EXPECT_FALSE(read.items.empty()) << row.url;
    }
}

TEST_F(ReferenceScreensTest, StatesAndNamesAreEachUsedOnce) {
    const auto rows = referenceScreens();
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            EXPECT_STRNE(rows[i].state, rows[j].state);
            EXPECT_STRNE(rows[i].name, rows[j].name);
        }
}

}  // namespace
}  // namespace stagehand::testing
