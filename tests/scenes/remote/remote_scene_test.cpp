// The "Remote Meters" screen: opened from the main menu, it lists the board's points worst first,
// a tapped row shows that point's meter, and the rows stay inside the safe area with touch
// targets of at least 48 dp from 800 x 480 to 2400 x 1080 and at 4:3.
#include "scenes/remote/remote_scene.h"

#include <gtest/gtest.h>

#include "app/remote/remote_dashboard.h"
#include "app/remote/remote_topic.h"
#include "app_fixture.h"
#include "engine/core/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets/button.h"

namespace stagehand::testing {
namespace {

using remote::LevelsMessage;
using remote::PointInfo;
using remote::TopicKind;

class RemoteSceneTest : public AppTest {
  protected:
    RemoteSceneTest() { world.scenes().add(kRemoteMetersSceneName, buildRemoteMetersScene); }

    RemoteDashboard& open() {
        world.scenes().loadNow("Main");
        steps(2);
        SceneObject* entry = world.findObject("Remote Meters");
        EXPECT_TRUE(entry && entry->find<Button>());
        entry->find<Button>()->press();
        steps(4);
        EXPECT_EQ(world.scenes().loaded(0).name(), kRemoteMetersSceneName);
        RemoteDashboard* d = nullptr;
        for (const auto& root : world.scenes().loaded(0).roots())
            if (!d) d = root->findInChildren<RemoteDashboard>();
        EXPECT_NE(d, nullptr);
        return *d;
    }

    // A point with a limit of 99 dB whose running LAeq so far is `running`.
    static void feed(RemoteDashboard& d, const std::string& point, double level, double running) {
        d.board().receive(
            {remote::topicFor(d.board().event(), point, TopicKind::Info),
             remote::encode(PointInfo{point, "by the " + point, "", 99.0, 1800}), 1, true},
            0);
        for (std::int64_t s = 1; s <= 40; ++s) {
            LevelsMessage m;
            m.point = point;
            m.sequence = s;
            m.laeq = level + double(s % 5);
            m.lafmax = m.laeq + 2;
            m.lcpeak = m.laeq + 12;
            m.limitLeq = running;
            m.calibrated = true;
            d.board().receive({remote::topicFor(d.board().event(), point, TopicKind::Levels),
                               remote::encode(m), 1, false},
                              0);
        }
        d.refresh();
    }

    static std::string text(SceneObject& row, const char* child) {
        SceneObject* o = row.findChild(child);
        TextLabel* l = o ? o->find<TextLabel>() : nullptr;
        return l ? l->text : "";
    }
};

TEST_F(RemoteSceneTest, ListsPointsWorstFirstAndShowsATappedPointsMeter) {
    RemoteDashboard& d = open();
    // No backend in this test: the screen says so instead of waiting.
    EXPECT_EQ(d.elements.status->text, "No broker link on this system");
    feed(d, "desk", 88, 90);
    feed(d, "stage", 97, 98.2);
    feed(d, "house", 60, 61);
    steps(2);
    ASSERT_GE(d.elements.rows.size(), 4u);
    const char* order[] = {"stage", "desk", "house"};
    for (std::size_t i = 0; i < 3; ++i) {
        SceneObject& row = *d.elements.rows[i].row;
        EXPECT_TRUE(row.activeInHierarchy());
        EXPECT_EQ(text(row, "Name"), order[i]);
    }
    EXPECT_FALSE(d.elements.rows[3].row->activeSelf());
    EXPECT_EQ(text(*d.elements.rows[0].row, "Level"), "97.0 dB");  // the 40th second: 97 + 0
    EXPECT_NE(text(*d.elements.rows[0].row, "Detail").find("margin +0.8 dB"), std::string::npos)
        << text(*d.elements.rows[0].row, "Detail");

    d.elements.rows[1].row->find<Button>()->press();
    steps(2);
    EXPECT_EQ(d.shownPoint(), "desk");
    EXPECT_TRUE(d.elements.pointPage->activeInHierarchy());
    EXPECT_FALSE(d.elements.listPage->activeInHierarchy());
    EXPECT_EQ(d.elements.pointLevel->text, "88.0");
    EXPECT_NE(d.elements.pointLimit->text.find("margin +9.0 dB"), std::string::npos);
    d.showList();
    steps(1);
    EXPECT_TRUE(d.elements.listPage->activeInHierarchy());
}

TEST_F(RemoteSceneTest, RowsFitTheSafeAreaWithLargeEnoughTargets) {
    const std::pair<int, int> sizes[] = {{800, 480}, {2400, 1080}, {1024, 768}, {1080, 1920}};
    for (const auto& [w, h] : sizes) {
        platform->setScreenSize(w, h);
        RemoteDashboard& d = open();
        feed(d, "desk", 88, 90);
        feed(d, "stage", 97, 98);
        steps(3);
        const Rect safe = platform->safeArea();
        const float minPixels = 48 * platform->dpi() / 160;
        for (std::size_t i = 0; i < 2; ++i) {
            const auto corners = d.elements.rows[i].row->find<UiRect>()->worldCorners();
            const float left = corners[0].x, right = corners[2].x;
            const float bottom = corners[0].y, top = corners[1].y;
            EXPECT_GE(left, safe.x - 0.5f) << w << "x" << h;
            EXPECT_LE(right, safe.x + safe.width + 0.5f) << w << "x" << h;
            EXPECT_GE(top - bottom, minPixels) << w << "x" << h;
            EXPECT_GE(right - left, minPixels) << w << "x" << h;
        }
        const auto status = d.elements.status->object().find<UiRect>()->worldCorners();
        EXPECT_LE(status[1].y, safe.y + safe.height + 0.5f) << w << "x" << h;
    }
}

}  // namespace
}  // namespace stagehand::testing
