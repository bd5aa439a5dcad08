// Tests of the gesture facility: registration, removal, owners, and feeding with the input
// service's touches inside a world (the UI system's router hands them over).
#include "engine/input/gestures/gesture_facility.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/gestures/tap_recognizer.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace stagehand {
namespace {

// Runs a world with input and UI services and checks that a GestureFacility passes touches on to
// the recognisers added to it. Touches are pushed as input events and take effect when the world
// steps; a facility that was just obtained needs one step to start before it is fed. Scene A holds
// an object with this empty component, which serves as an owner for a recogniser. Scene B is
// empty, so loading it removes that owner.
class Holder : public Component {
    STAGEHAND_COMPONENT(Holder)
};

class FacilityInWorld : public ::testing::Test {
  protected:
    FacilityInWorld() {
        // The world owns the service; input is a borrowed pointer, valid as long as the world is.
        input = &world.addService(std::make_unique<Input>());
        world.addService(std::make_unique<UiSystem>());
        // Frame time is set to 1/60 s, so the length of a tap does not depend on the speed of the
        // machine.
        world.clock().fixedFrameSeconds = 1.0f / 60.0f;
        world.scenes().add("A", [](Scene& s) { s.createRoot("Thing").add<Holder>(); });
        world.scenes().add("B", [](Scene&) {});
        world.scenes().loadNow("A");
    }
    // Down and up go into separate steps, so the recognisers see the finger resting for a frame
    // before it lifts. The last step adds a frame without new events.
    void tapAt(Vec2 p) {
        input->push(InputEvent::touchDown(1, p));
        world.step(0);
        input->push(InputEvent::touchUp(1, p));
        world.step(0);
        world.step(0);
    }
    World world;
    Input* input = nullptr;
};

TEST_F(FacilityInWorld, ObtainMakesOneFacilityThatSurvivesSceneLoads) {
    GestureFacility& f = GestureFacility::obtain(world);
    EXPECT_EQ(&GestureFacility::obtain(world), &f);
    world.scenes().loadNow("B");
    EXPECT_EQ(GestureFacility::find(world), &f);
}

TEST_F(FacilityInWorld, FeedsRecognisersFromTheInputService) {
    GestureFacility& f = GestureFacility::obtain(world);
    auto tap = std::make_shared<TapRecognizer>();
    int taps = 0;
    tap->addHandler([&](GestureRecognizer&) { ++taps; });
    f.add(tap);
    world.step(0);  // the facility starts
    tapAt({20, 30});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(tap->focus(), (Vec2{20, 30}));
}

TEST_F(FacilityInWorld, RemoveAllDropsEveryRecogniserAndAHandlerMayCallIt) {
    GestureFacility& f = GestureFacility::obtain(world);
    auto first = std::make_shared<TapRecognizer>();
    auto second = std::make_shared<TapRecognizer>();
    int secondTaps = 0;
    // first was added first, so its handler empties the facility while the same tap is still being
    // handed out; second must then get no report, although it was registered when the finger
    // lifted.
    first->addHandler([&](GestureRecognizer&) { f.removeAll(); });
    second->addHandler([&](GestureRecognizer&) { ++secondTaps; });
    f.add(first);
    f.add(second);
    // Adding the same recogniser again changes nothing, hence the count of 2 and not 3.
    f.add(second);
    EXPECT_EQ(f.count(), 2u);
    world.step(0);
    tapAt({1, 1});
    EXPECT_EQ(f.count(), 0u);
    EXPECT_EQ(secondTaps, 0);
}

TEST_F(FacilityInWorld, ARecogniserGoesWithItsOwner) {
    GestureFacility& f = GestureFacility::obtain(world);
    Holder* owner = world.findComponent<Holder>();
    ASSERT_NE(owner, nullptr);
    auto tap = std::make_shared<TapRecognizer>();
    int taps = 0;
    tap->addHandler([&](GestureRecognizer&) { ++taps; });
    f.add(tap, owner);
    EXPECT_TRUE(f.contains(*tap));
    world.scenes().loadNow("B");
    // loadNow destroys the owner at once, and the recogniser is already gone before any further
    // step.
    EXPECT_FALSE(f.contains(*tap));
    world.step(0);
    tapAt({1, 1});
    EXPECT_EQ(taps, 0);
}

TEST_F(FacilityInWorld, RemoveTakesOneAndACopyStartsEmpty) {
    GestureFacility& f = GestureFacility::obtain(world);
    auto a = std::make_shared<TapRecognizer>();
    auto b = std::make_shared<TapRecognizer>();
    f.add(a);
    f.add(b);
    f.remove(*a);
    EXPECT_FALSE(f.contains(*a));
    EXPECT_TRUE(f.contains(*b));
    // Copying the facility's object gives a new facility without the recognisers, so b is not fed
    // from two places.
    SceneObject& copy = world.copyTree(f.object());
    EXPECT_EQ(copy.find<GestureFacility>()->count(), 0u);
}

}  // namespace
}  // namespace stagehand
