// Scene loading at once, asynchronously, additively, unloading, persistence, finding.
#include "recorder.h"
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

// Moves the world's scene manager forward frame by frame and checks which scenes are loaded, which
// objects can be found and what the recorders wrote. Each test starts with three registered
// scenes; building one makes a single root with a Recorder that writes to the shared journal under
// the scene's name. loadNow takes effect at once, while the other load and unload calls are
// requests that need world steps to finish. Journal entries read "id:event", so a count shows how
// often one object went through one event.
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
    world.scenes().loadNow("Start");
    steps(1);
    EXPECT_TRUE(world.scenes().load("Main"));
    EXPECT_TRUE(world.scenes().isLoaded("Start"));  // still there during this frame
    steps(1);
    EXPECT_FALSE(world.scenes().isLoaded("Start"));
    EXPECT_TRUE(world.scenes().isLoaded("Main"));
    EXPECT_EQ(world.scenes().loadedCount(), 1u);
    // Exactly one entry shows that the old root was torn down once by the switch.
    EXPECT_EQ(journal.count("Start:destroyed"), 1u);
    EXPECT_EQ(world.findObject("StartRoot"), nullptr);
    EXPECT_NE(world.findObject("MainRoot"), nullptr);
}

TEST_F(ScenesTest, UnknownSceneLogsAndLeavesEverythingInPlace) {
    world.scenes().loadNow("Start");
    EXPECT_FALSE(world.scenes().load("Nowhere"));
    // The two calls refuse in their own ways, false and a null operation, and each logs the
    // message once, which gives the count of 2 below.
    EXPECT_EQ(world.scenes().loadAsync("Nowhere"), nullptr);
    steps(2);
    EXPECT_TRUE(world.scenes().isLoaded("Start"));
    EXPECT_EQ(logs.count("Scene 'Nowhere' is not in the build list"), 2u);
}

TEST_F(ScenesTest, AsyncLoadReportsProgressAndTakesOverWhenDone) {
    world.scenes().loadNow("Start");
    auto op = world.scenes().loadAsync("Main");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->done());
    steps(1);
    // The load spans two steps: the first only makes progress and leaves the old scene loaded, the
    // second finishes it and swaps the scenes.
    EXPECT_FALSE(op->done());
    EXPECT_GT(op->progress(), 0.0f);
    EXPECT_TRUE(world.scenes().isLoaded("Start"));
    steps(1);
    EXPECT_TRUE(op->done());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_TRUE(world.scenes().isLoaded("Main"));
    EXPECT_FALSE(world.scenes().isLoaded("Start"));
}

TEST_F(ScenesTest, AdditiveLoadAndUnloadByBuildIndex) {
    world.scenes().loadNow("Main");
    // The number is the scene's place in the catalog, not its place among the loaded scenes, which
    // loaded(0) uses below.
    auto add = world.scenes().loadAdditiveAsync(world.scenes().catalog().indexOf("Extra"));
    steps(2);
    ASSERT_TRUE(add->done());
    EXPECT_EQ(world.scenes().loadedCount(), 2u);
    EXPECT_EQ(&world.scenes().active(), &world.scenes().loaded(0));
    EXPECT_EQ(world.scenes().active().name(), "Main");
    auto un = world.scenes().unloadAsync(world.scenes().catalog().indexOf("Extra"));
    steps(2);
    EXPECT_TRUE(un->done());
    EXPECT_EQ(world.scenes().loadedCount(), 1u);
    EXPECT_FALSE(world.scenes().isLoaded("Extra"));
}

TEST_F(ScenesTest, PersistentObjectsSurviveLoads) {
    world.scenes().loadNow("Start");
    SceneObject& keeper = world.createObject("Keeper");
    keeper.add<Recorder>(&journal, "keeper");
    world.scenes().keepAcrossLoads(
        keeper.createChild("Inner"));  // keeps the whole tree from its root
    world.scenes().load("Main");
    steps(2);
    EXPECT_EQ(world.findObject("Keeper"), &keeper);
    EXPECT_EQ(journal.count("keeper:destroyed"), 0u);
    // One frame entry for each of the two steps: the keeper goes on running through the step in
    // which the scene is replaced.
    EXPECT_EQ(journal.count("keeper:frame"), 2u);
}

TEST_F(ScenesTest, FindingByNameTagAndType) {
    world.scenes().loadNow("Main");
    SceneObject& hidden = world.createObject("Hidden");
    hidden.setTag("statusText");
    hidden.setActive(false);
    SceneObject& shown = world.createObject("Shown");
    shown.createChild("Deep").setTag("statusText");
    EXPECT_EQ(world.findObject("Hidden"), nullptr);
    EXPECT_EQ(world.findObjectIncludingInactive("Hidden"), &hidden);
    // Hidden carries the same tag but is inactive, so the search passes over it and reaches the
    // nested Deep object; this is also why the list below has one entry.
    EXPECT_EQ(world.findByTag("statusText"), shown.findChild("Deep"));
    EXPECT_EQ(world.findAllByTag("statusText").size(), 1u);
    EXPECT_EQ(world.findComponent<Recorder>()->id(), "Main");
    EXPECT_EQ(world.findComponents<Recorder>().size(), 1u);
    // The search climbs from Deep to Shown and ends there; the Recorder on MainRoot belongs to
    // another tree.
    EXPECT_EQ(shown.findChild("Deep")->findInParents<Recorder>(), nullptr);
}

}  // namespace
}  // namespace stagehand::testing
