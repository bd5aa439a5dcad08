// Weak references read as none once their target is gone; slots are never resurrected.
#include "engine/core/handle.h"
#include "recorder.h"
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

class ReferencesTest : public WorldTest {};

TEST_F(ReferencesTest, DeferredDestroyClearsReferencesAtTheEndOfTheFrame) {
    SceneObject& target = world.createObject("Target");
    auto& rec = target.add<Recorder>();
    Ref<SceneObject> toObject(target);
    Ref<Recorder> toComponent(rec);
    Ref<Component> asBase(toComponent);
    world.destroy(target);
    EXPECT_EQ(toObject.get(), &target);  // still there until the frame ends
    steps(1);
    EXPECT_FALSE(toObject);
    EXPECT_EQ(toComponent.get(), nullptr);
    EXPECT_EQ(asBase.get(), nullptr);
}

TEST_F(ReferencesTest, ImmediateDestroyClearsAtOnceAndReusedSlotsStayDead) {
    Ref<SceneObject> gone(world.createObject("Gone"));
    world.destroyNow(*gone);
    EXPECT_FALSE(gone);
    // New objects may reuse the slot; the old reference must not see them.
    for (int i = 0; i < 10; ++i) world.createObject("New");
    EXPECT_FALSE(gone);
}

TEST_F(ReferencesTest, ChildrenAndComponentsGoWithTheirParent) {
    SceneObject& parent = world.createObject("P");
    SceneObject& child = parent.createChild("C");
    Ref<Recorder> rc(child.add<Recorder>());
    Ref<SceneObject> refChild(child);
    world.destroyNow(parent);
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(rc);
    EXPECT_EQ(world.findObject("C"), nullptr);
}

TEST_F(ReferencesTest, DestroyedComponentAloneLeavesItsObject) {
    SceneObject& o = world.createObject("O");
    Ref<Recorder> r(o.add<Recorder>());
    world.destroy(*r);
    steps(1);
    EXPECT_FALSE(r);
    EXPECT_EQ(o.find<Recorder>(), nullptr);
    EXPECT_EQ(world.findObject("O"), &o);
}

}  // namespace
}  // namespace stagehand::testing
