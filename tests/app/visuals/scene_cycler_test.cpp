// The scene cycler over five scenes of its own list (a base and four styles) through the real
// scene loader, in a build list that starts with another scene: the arrow keys and
// next()/previous() step, clamp, log the unclamped index, unload the shown style and load the
// chosen one on top.
#include "app/visuals/effects/scene_cycler.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_loader.h"
#include "engine/input/input.h"
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

const std::vector<std::string> kCycled{"Base", "Ribbon", "Columns", "Ring", "Bars"};

class SceneCyclerTest : public WorldTest {
  protected:
    SceneCyclerTest() : input(world.addService(std::make_unique<Input>())) {
        // The app's own list starts elsewhere, so build indices are not the cycler's indices.
        world.scenes().add("StartUp", [](Scene&) {});
        for (const std::string& name : kCycled)
            world.scenes().add(name, [this, name](Scene& scene) {
                ++builds[name];
                if (name == "Base") scene.createRoot("Cycler").add<SceneCycler>().scenes = kCycled;
            });
        world.scenes().loadNow("Base");
        cycler = world.findComponent<SceneCycler>();
    }

    // Shows style i alone above the base, as a previous switch would have left it.
    void show(int i) {
        for (const std::string& name : loaded())
            if (name != "Base") world.scenes().unloadAsync(world.scenes().catalog().indexOf(name));
        cycler->sceneIndex = i;
        world.scenes().loadAdditiveAsync(world.scenes().catalog().indexOf(kCycled[std::size_t(i)]));
        settle();
        builds.clear();
        logs.clear();
    }
    void press(bool left, bool right) {
        if (left) input.push(InputEvent::keyDown(Key::Left));
        if (right) input.push(InputEvent::keyDown(Key::Right));
        steps(1);
        if (left) input.push(InputEvent::keyUp(Key::Left));
        if (right) input.push(InputEvent::keyUp(Key::Right));
        settle();
    }
    // Lets the asynchronous loads take over.
    void settle() { steps(3); }
    std::vector<std::string> loaded() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < world.scenes().loadedCount(); ++i)
            names.push_back(world.scenes().loaded(i).name());
        return names;
    }
    std::size_t infoLines(const std::string& text) const {
        std::size_t n = 0;
        for (const LogRecord& r : logs.records())
            if (r.level == LogLevel::Info && r.message == text) ++n;
        return n;
    }

    Input& input;
    SceneCycler* cycler = nullptr;
    std::map<std::string, int> builds;
};

struct Switch {
    const char* name;
    int shown;
    enum Way { Keys, Calls } way;
    bool left, right;
    int index;            // sceneIndex after the switch
    const char* logged;   // the index before clamping
    const char* onTop;    // the style above the base afterwards
    const char* rebuilt;  // the style built by the switch
};

TEST_F(SceneCyclerTest, StepsClampsLogsAndSwapsTheStyleAboveTheBase) {
    const Switch cases[] = {
        {"right at the last stays and reloads", 4, Switch::Keys, false, true, 4, "5", "Bars",
         "Bars"},
        {"left at the first stays and reloads", 1, Switch::Keys, true, false, 1, "0", "Ribbon",
         "Ribbon"},
        {"both arrows reload the shown one", 2, Switch::Keys, true, true, 2, "2", "Columns",
         "Columns"},
        {"right steps on", 2, Switch::Keys, false, true, 3, "3", "Ring", "Ring"},
        {"left steps back", 3, Switch::Keys, true, false, 2, "2", "Columns", "Columns"},
        {"next() at the last", 4, Switch::Calls, false, true, 4, "5", "Bars", "Bars"},
        {"previous() at the first", 1, Switch::Calls, true, false, 1, "0", "Ribbon", "Ribbon"},
        {"next() steps on", 1, Switch::Calls, false, true, 2, "2", "Columns", "Columns"},
    };
    for (const Switch& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.shown);
        if (c.way == Switch::Keys) {
            press(c.left, c.right);
        } else {
            if (c.left) cycler->previous();
            if (c.right) cycler->next();
            settle();
        }
        EXPECT_EQ(cycler->sceneIndex, c.index);
        EXPECT_EQ(cycler->currentSceneIndex, c.index);  // the next frame takes it as shown
        EXPECT_EQ(infoLines(c.logged), 1u);
        EXPECT_EQ(loaded(), (std::vector<std::string>{"Base", c.onTop}));
        EXPECT_EQ(builds, (std::map<std::string, int>{{c.rebuilt, 1}}));
        EXPECT_EQ(logs.count(LogLevel::Warning), 0u);
    }
}

TEST_F(SceneCyclerTest, WithOnlyTheBaseLoadedItLoadsWithoutUnloading) {
    settle();
    press(false, true);
    EXPECT_EQ(infoLines("2"), 1u);
    EXPECT_EQ(loaded(), (std::vector<std::string>{"Base", "Columns"}));
    EXPECT_EQ(logs.count(LogLevel::Warning), 0u);
    // No key this frame: nothing changes.
    logs.clear();
    settle();
    EXPECT_EQ(loaded(), (std::vector<std::string>{"Base", "Columns"}));
    EXPECT_TRUE(logs.records().empty());
}

TEST_F(SceneCyclerTest, BadListsAreLoggedAndLeaveTheScenesAlone) {
    const struct {
        std::vector<std::string> scenes;
        const char* warning;
        std::vector<std::string> loadedAfter;
    } cases[] = {
        {{}, "needs a base and at least one scene", {"Base"}},
        {{"Base"}, "needs a base and at least one scene", {"Base"}},
        {{"Base", "Nowhere", "Ribbon"}, "\"Nowhere\" is not in the build list", {"Base"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        logs.clear();
        cycler->scenes = c.scenes;
        cycler->sceneIndex = 1;
        press(false, false);
        cycler->previous();  // to 0, clamped to 1: "Nowhere" in the last case
        settle();
        EXPECT_EQ(logs.count(c.warning), 1u);
        EXPECT_EQ(cycler->sceneIndex, 1);
        EXPECT_EQ(loaded(), c.loadedAfter);
    }
}

}  // namespace
}  // namespace stagehand::testing
