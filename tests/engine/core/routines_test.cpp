// Stepwise routines: first step at once, next frame, seconds, conditions, stopping, ending with
// their component or scene, and where they run among the frame's phases.
#include "recorder.h"
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

// Checks when coroutine routines run, wait and end. Stepper journals its update callbacks beside
// the steps of its routines, so the order of lines shows where in a frame they resume. The tests
// start a routine through a component, advance frames with steps(), and then read the journal and
// the number of live routines. A routine ends by finishing, by being stopped, or with its
// component or scene.
class Stepper : public Component {
    STAGEHAND_COMPONENT(Stepper)
  public:
    Journal* j = nullptr;
    void onFrame() override { j->add("frame"); }
    void onAfterFrame() override { j->add("after"); }

    Routine everyFrame(int steps) {
        for (int i = 0; i < steps; ++i) {
            j->add("step" + std::to_string(i));
            // Also awaited after the last step, so "end" comes one frame later than that step.
            co_await nextFrame();
        }
        j->add("end");
    }
    Routine afterSeconds(float s) {
        j->add("begin");
        co_await waitSeconds(s);
        j->add("waited");
    }
    Routine until(bool* flag) {
        // The routine holds only the pointer, so the flag must live as long as the routine waits
        // on it.
        co_await waitUntil([flag] { return *flag; });
        j->add("released");
    }
};

class RoutinesTest : public WorldTest {
  protected:
    Stepper& stepper() {
        auto& s = world.createObject("S").add<Stepper>();
        // Must be set before the first frame, since onFrame uses the pointer unchecked.
        s.j = &j;
        return s;
    }
    Journal j;
};

TEST_F(RoutinesTest, FirstStepRunsAtOnceThenOncePerFrameAfterTheUpdates) {
    Stepper& s = stepper();
    s.startRoutine(s.everyFrame(2));
    // startRoutine() runs the body up to its first wait before it returns.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"step0"}));
    steps(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"step0", "frame", "step1", "after"}));
    steps(1);
    EXPECT_EQ(j.lines.back(), "after");
    // step0 ran at the start, step1 in the first frame and "end" in the second; a finished routine
    // is then dropped from the count.
    EXPECT_EQ(j.count("end"), 1u);
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutinesTest, WaitSecondsResumesOnTheFirstFrameAtOrPastTheTime) {
    Stepper& s = stepper();
    world.clock().fixedFrameSeconds = 0.1f;
    s.startRoutine(s.afterSeconds(0.3f));
    // Two frames make 0.2 s, short of 0.3; the third reaches it.
    steps(2);
    EXPECT_EQ(j.count("waited"), 0u);
    steps(1);
    EXPECT_EQ(j.count("waited"), 1u);
}

TEST_F(RoutinesTest, WaitSecondsTakesAtMostOneStepPerFrame) {
    Stepper& s = stepper();
    struct Loop {
        // A static function taking the journal as a parameter: parameters are copied into the
        // coroutine and stay valid between its steps.
        static Routine run(Journal* j) {
            for (;;) {
                j->add("tick");
                co_await waitSeconds(0.01f);
            }
        }
    };
    s.startRoutine(Loop::run(&j));
    // Drops the line written when the routine started, so the count below covers the one long
    // frame.
    j.lines.clear();
    steps(1, 0.5f);  // fifty waits' worth of time, one step
    EXPECT_EQ(j.count("tick"), 1u);
}

TEST_F(RoutinesTest, ConditionAndStopping) {
    Stepper& s = stepper();
    bool flag = false;
    s.startRoutine(s.until(&flag));
    RoutineId stopped = s.startRoutine(s.everyFrame(100));
    steps(2);
    EXPECT_EQ(j.count("released"), 0u);
    flag = true;
    s.stopRoutine(stopped);
    j.lines.clear();
    steps(1);
    EXPECT_EQ(j.count("released"), 1u);
    // step0 to step2 ran at the start and in the two frames before the stop, so step3 would have
    // been next.
    EXPECT_EQ(j.count("step3"), 0u);
    EXPECT_FALSE(world.routines().running(stopped));
    s.startRoutine(s.everyFrame(100));
    s.startRoutine(s.everyFrame(100));
    s.stopAllRoutines();
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutinesTest, RoutineMayStopItself) {
    Stepper& s = stepper();
    struct Self {
        static Routine run(Component* c, RoutineId* id, Journal* j) {
            // Without this wait the body would reach the stop inside startRoutine(), while the id
            // is still 0.
            co_await nextFrame();
            // Stopping does not cut off the running step; the routine just isn't resumed after its
            // next wait.
            c->stopRoutine(*id);
            j->add("after stop");  // runs on until its next suspension
            co_await nextFrame();
            j->add("never");
        }
    };
    RoutineId id = 0;
    id = s.startRoutine(Self::run(&s, &id, &j));
    steps(3);
    EXPECT_EQ(j.count("after stop"), 1u);
    EXPECT_EQ(j.count("never"), 0u);
}

TEST_F(RoutinesTest, RoutinesEndWithTheirComponentAndWithTheScene) {
    world.scenes().add("A", [](Scene& sc) { sc.createRoot("S").add<Stepper>(); });
    world.scenes().add("B", [](Scene&) {});
    world.scenes().loadNow("A");
    auto* s = world.findComponent<Stepper>();
    s->j = &j;
    s->startRoutine(s->everyFrame(100));
    // Unlike loadNow(), this leaves the change of scene to the coming frame. The pointer s must
    // not be used after that frame, as its component goes with scene A.
    world.scenes().load("B");
    steps(1);
    EXPECT_EQ(world.routines().count(), 0u);

    Stepper& other = stepper();
    other.startRoutine(other.everyFrame(100));
    world.destroyNow(other.object());
    // Destroying at once ends the routine at once, with no frame in between.
    EXPECT_EQ(world.routines().count(), 0u);
    steps(1);  // nothing left to resume, nothing dangling
}

}  // namespace
}  // namespace stagehand::testing
