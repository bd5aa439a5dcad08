// Scene loading at once, asynchronously, additively, unloading, persistence, finding.
#include "recorder.h"
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

class ScenesTest : public WorldTest {
  protected:
    void SetUp() override {
        for (const char* name : {"Start", "Main", "Extra"})
            world.scenes().add(name, [this, name](Scene& s) {
                s.createRoot(std::string(name) + "Root").add<Recorder>(&journal, name);
            });
    }
    Journal journal;
};

TEST_F(ScenesTest, LoadAtOnceReplacesTheSceneAtTheEndOfTheFrame) {
    world.loadSceneNow("Start");
    steps(1);
    EXPECT_TRUE(world.loadScene("Main"));
    EXPECT_TRUE(world.isSceneLoaded("Start"));  // still there during this frame
    steps(1);
    EXPECT_FALSE(world.isSceneLoaded("Start"));
    EXPECT_TRUE(world.isSceneLoaded("Main"));
    EXPECT_EQ(world.loadedSceneCount(), 1u);
    EXPECT_EQ(journal.count("Start:destroyed"), 1u);
    EXPECT_EQ(world.findObject("StartRoot"), nullptr);
    EXPECT_NE(world.findObject("MainRoot"), nullptr);
}

TEST_F(ScenesTest, UnknownSceneLogsAndLeavesEverythingInPlace) {
    world.loadSceneNow("Start");
    EXPECT_FALSE(world.loadScene("Nowhere"));
    EXPECT_EQ(world.loadSceneAsync("Nowhere"), nullptr);
    steps(2);
    EXPECT_TRUE(world.isSceneLoaded("Start"));
    EXPECT_EQ(logs.count("Scene 'Nowhere' is not in the build list"), 2u);
}

TEST_F(ScenesTest, AsyncLoadReportsProgressAndTakesOverWhenDone) {
    world.loadSceneNow("Start");
    auto op = world.loadSceneAsync("Main");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->done());
    steps(1);
    EXPECT_FALSE(op->done());
    EXPECT_GT(op->progress(), 0.0f);
    EXPECT_TRUE(world.isSceneLoaded("Start"));
    steps(1);
    EXPECT_TRUE(op->done());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(world.isSceneLoaded("Main"));
    EXPECT_FALSE(world.isSceneLoaded("Start"));
}

TEST_F(ScenesTest, AdditiveLoadAndUnloadByBuildIndex) {
    world.loadSceneNow("Main");
    auto add = world.loadSceneAdditiveAsync(world.scenes().indexOf("Extra"));
    steps(2);
    ASSERT_TRUE(add->done());
    EXPECT_EQ(world.loadedSceneCount(), 2u);
    EXPECT_EQ(&world.activeScene(), &world.loadedScene(0));
    EXPECT_EQ(world.activeScene().name(), "Main");
    auto un = world.unloadSceneAsync(world.scenes().indexOf("Extra"));
    steps(2);
    EXPECT_TRUE(un->done());
    EXPECT_EQ(world.loadedSceneCount(), 1u);
    EXPECT_FALSE(world.isSceneLoaded("Extra"));
}

TEST_F(ScenesTest, PersistentObjectsSurviveLoads) {
    world.loadSceneNow("Start");
    SceneObject& keeper = world.createObject("Keeper");
    keeper.add<Recorder>(&journal, "keeper");
    world.keepAcrossLoads(keeper.createChild("Inner"));  // keeps the whole tree from its root
    world.loadScene("Main");
    steps(2);
    EXPECT_EQ(world.findObject("Keeper"), &keeper);
    EXPECT_EQ(journal.count("keeper:destroyed"), 0u);
    EXPECT_EQ(journal.count("keeper:frame"), 2u);
}

TEST_F(ScenesTest, FindingByNameTagAndType) {
    world.loadSceneNow("Main");
    SceneObject& hidden = world.createObject("Hidden");
    hidden.setTag("statusText");
    hidden.setActive(false);
    SceneObject& shown = world.createObject("Shown");
    shown.createChild("Deep").setTag("statusText");
    EXPECT_EQ(world.findObject("Hidden"), nullptr);
    EXPECT_EQ(world.findObjectIncludingInactive("Hidden"), &hidden);
    EXPECT_EQ(world.findByTag("statusText"), shown.findChild("Deep"));
    EXPECT_EQ(world.findAllByTag("statusText").size(), 1u);
    EXPECT_EQ(world.findComponent<Recorder>()->id(), "Main");
    EXPECT_EQ(world.findComponents<Recorder>().size(), 1u);
    EXPECT_EQ(shown.findChild("Deep")->findInParents<Recorder>(), nullptr);
}

}  // namespace
}  // namespace stagehand::testing
