// Callback order within frames: created, start, per-frame, after-frame, fixed ticks, and the
// services' phases in their slots.
#include "recorder.h"
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

// Checks the order in which a world calls its components and services. Recorders and small
// services write short lines into the fixture's one Journal, and the tests compare whole
// sequences, positions or counts of those lines. Frames are driven by steps(), and clearing the
// journal in between limits a check to what follows. The cases go from creation and start through
// ticks and late starts to a full frame with services.
class LifecycleTest : public WorldTest {
  protected:
    Journal j;
};

TEST_F(LifecycleTest, CreatedBeforeStartBeforeFirstFrameAndAfterFrameLast) {
    SceneObject& a = world.createObject("A");
    a.add<Recorder>(&j, "a");
    a.createChild("B").add<Recorder>(&j, "b");
    // Creation is reported by add() itself, before any frame has run.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:created", "b:created"}));
    j.lines.clear();
    world.clock().tickSeconds = 1000;  // no ticks in this test
    steps(1);
    // Both start before either updates; every update comes before every after-update.
    EXPECT_LT(std::max(j.first("a:start"), j.first("b:start")),
              std::min(j.first("a:frame"), j.first("b:frame")));
    // The latest line of one phase must come before the earliest of the next, whichever of the two
    // objects is called first.
    EXPECT_LT(std::max(j.first("a:frame"), j.first("b:frame")),
              std::min(j.first("a:after"), j.first("b:after")));
    steps(2);
    // Three frames have run in all: one start, three updates.
    EXPECT_EQ(j.count("a:start"), 1u);
    EXPECT_EQ(j.count("a:frame"), 3u);
}

TEST_F(LifecycleTest, SceneBuildRunsCreatedAfterTheWholeTreeExists) {
    std::size_t childrenSeen = 0;
    struct Probe : Component {
        STAGEHAND_COMPONENT(Probe)
      public:
        std::size_t* seen = nullptr;
        void onCreated() override { *seen = object().childCount(); }
    };
    loadNow("Built", [&](Scene& s) {
        SceneObject& root = s.createRoot("Root");
        // The pointer is set only after add() returns. That works because onCreated is held back
        // until the build function has finished; called within add(), it would write through null.
        root.add<Probe>().seen = &childrenSeen;
        root.createChild("Late");
    });
    // "Late" is created after the probe was added, so a count of 1 proves the callback waited for
    // the whole tree.
    EXPECT_EQ(childrenSeen, 1u);
}

TEST_F(LifecycleTest, FixedTicksFollowElapsedTime) {
    world.createObject("A").add<Recorder>(&j, "a");
    steps(1, 0.0f);  // starts it; no time, no tick
    struct Case {
        float frame;
        std::size_t ticks;
    };
    // 50 Hz: a long frame runs several ticks, short ones accumulate.
    for (Case c :
         {Case{0.1f, 5}, Case{0.01f, 0}, Case{0.01f, 1}, Case{0.065f, 3}, Case{0.015f, 1}}) {
        j.lines.clear();
        // A tick is 0.02 s and the rest carries over: 0.1 gives 5 with nothing left, 0.01 gives 0,
        // the next 0.01 completes 1, 0.065 gives 3 and leaves 0.005, and 0.015 on top of that
        // gives 1.
        steps(1, c.frame);
        EXPECT_EQ(j.count("a:tick"), c.ticks) << "frame of " << c.frame << " s";
    }
}

TEST_F(LifecycleTest, InactiveOrDisabledComponentsAreNotCalledAndStartLate) {
    SceneObject& a = world.createObject("A");
    auto& r = a.add<Recorder>(&j, "a");
    // Set inactive before its first frame, so the start is put off, not lost: it comes in the
    // first frame after activation, together with the first update.
    a.setActive(false);
    steps(3);
    EXPECT_EQ(j.count("a:start"), 0u);
    a.setActive(true);
    steps(1);
    EXPECT_EQ(j.count("a:start"), 1u);
    EXPECT_EQ(j.count("a:frame"), 1u);
    r.setEnabled(false);
    steps(2);
    // Still the one update from before: a disabled component gets none, though its object is
    // active.
    EXPECT_EQ(j.count("a:frame"), 1u);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        STAGEHAND_COMPONENT(Spawner)
      public:
        Journal* j = nullptr;
        bool done = false;
        void onFrame() override {
            // Adds a component while the updates are being run; the flag keeps it to one.
            if (!done) object().add<Recorder>(j, "late");
            done = true;
        }
    };
    world.createObject("S").add<Spawner>().j = &j;
    steps(1);
    // The new component is created at once, but neither started nor updated in the frame that
    // added it.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"late:created"}));
    steps(1);
    EXPECT_EQ(j.count("late:start"), 1u);
    EXPECT_EQ(j.count("late:frame"), 1u);
}

// A service that notes its phases into the journal.
class JournalService : public Service {
  public:
    JournalService(Journal& j, std::string id, ServiceSlot slot)
        : j_(j), id_(std::move(id)), slot_(slot) {}
    ServiceSlot slot() const override { return slot_; }
    void beginFrame(World&) override { j_.add(id_ + ":begin"); }
    void render(World&) override { j_.add(id_ + ":render"); }
    void endFrame(World&) override { j_.add(id_ + ":end"); }

  private:
    Journal& j_;
    std::string id_;
    ServiceSlot slot_;
};
// Differs from its base in type alone, so that a service can be looked up under a second type.
class OtherJournalService : public JournalService {
    using JournalService::JournalService;
};

TEST_F(LifecycleTest, OneFrameRunsThePhasesInOrderAndServicesInTheirSlotsWhateverTheyWereAdded) {
    // Added back to front: the slots, not the order of adding, decide.
    auto& render =
        world.addService(std::make_unique<JournalService>(j, "render", ServiceSlot::Render));
    world.addService(std::make_unique<OtherJournalService>(j, "ui", ServiceSlot::Ui));
    world.addService(std::make_unique<JournalService>(j, "input", ServiceSlot::Input));
    world.createObject("A").add<Recorder>(&j, "a");
    // One tick per frame, so that a tick is due in the second step.
    world.clock().tickSeconds = kFrame;
    j.lines.clear();
    steps(1);
    // Each phase runs through all services before the next begins, with the components' callbacks
    // between begin and render. No tick is listed, as the component starts only in this frame.
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"input:begin", "ui:begin", "render:begin", "a:start",
                                        "a:frame", "a:after", "input:render", "ui:render",
                                        "render:render", "input:end", "ui:end", "render:end"}));
    j.lines.clear();
    steps(1);
    EXPECT_EQ(j.first("render:begin") + 1, j.first("a:tick")) << "ticks follow the services";
    EXPECT_LT(j.first("a:tick"), j.first("a:frame"));

    // Found by the type each was added as.
    EXPECT_EQ(world.service<JournalService>(), &render) << "the first added of its type";
    EXPECT_NE(world.service<OtherJournalService>(), nullptr);
    // The "input" service is the second JournalService and sets off this message.
    EXPECT_TRUE(logs.contains("second service")) << "two of one type are reported";
}

}  // namespace
}  // namespace stagehand::testing
