// Deep copies of object trees and templates, with references remapped into the copy.
#include "recorder.h"
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

// A component with plain fields and references, some inside the tree, some outside.
class Linker : public Component {
    STAGEHAND_COMPONENT(Linker)
  public:
    int number = 0;
    std::string label;
    Ref<SceneObject> target;
    Ref<Recorder> recorder;
    std::vector<Ref<SceneObject>> many;
    int createdCalls = 0;
    bool targetKnownAtCreation = false;
    void onCreated() override {
        ++createdCalls;
        // Notes whether the reference was already set when the callback ran, which shows if a copy
        // gets its links before or after onCreated.
        targetKnownAtCreation = bool(target);
    }
};

class CopyTest : public WorldTest {};

TEST_F(CopyTest, ReferencesInsideTheTreeFollowTheCopyAndOutsideOnesStay) {
    SceneObject& outside = world.createObject("Outside");
    SceneObject& root = world.createObject("Root");
    SceneObject& child = root.createChild("Child");
    SceneObject& grandchild = child.createChild("Grandchild");
    auto& rec = grandchild.add<Recorder>(nullptr, "gc");
    auto& link = root.add<Linker>();
    link.number = 42;
    link.label = "hello";
    link.target = &grandchild;
    link.recorder = &rec;
    // One reference points into the tree and one out of it, so a single list shows both the
    // remapped and the kept case.
    link.many = {Ref<SceneObject>(child), Ref<SceneObject>(outside)};
    root.setLocalPosition({1, 2, 3});
    // Adding the component already ran onCreated once. Plain fields are copied, so without this
    // reset the copy would start at 1 and end at 2 instead of the 1 expected below.
    link.createdCalls = 0;

    SceneObject& copy = world.copyTree(root);
    auto* copied = copy.find<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &link);
    EXPECT_EQ(copied->number, 42);
    EXPECT_EQ(copied->label, "hello");
    SceneObject* copiedGrandchild = copy.findDescendant("Grandchild");
    ASSERT_NE(copiedGrandchild, nullptr);
    EXPECT_NE(copiedGrandchild, &grandchild);
    EXPECT_EQ(copied->target.get(), copiedGrandchild);
    // References to components are remapped like those to objects: this one must lead to the
    // recorder on the copied grandchild, not to the original one.
    EXPECT_EQ(copied->recorder.get(), copiedGrandchild->find<Recorder>());
    EXPECT_EQ(copied->many[0].get(), copy.findChild("Child"));
    EXPECT_EQ(copied->many[1].get(), &outside);
    EXPECT_EQ(copy.localPosition(), (Vec3{1, 2, 3}));
    // The original is untouched.
    EXPECT_EQ(link.target.get(), &grandchild);
    EXPECT_EQ(copied->createdCalls, 1);
    // The original holds false here, since its target was set only after add() had run the
    // callback. True can therefore only come from the copy's own onCreated, called once its
    // references were in place.
    EXPECT_TRUE(copied->targetKnownAtCreation);
}

TEST_F(CopyTest, TemplatesAreBuiltOnceAndCopiedWithTheirInnerLinks) {
    int builds = 0;
    world.templates().add("Prefabs/Thing", [&](SceneObject& root) {
        ++builds;
        // The link goes from the root to an object two levels down, so each spawned copy must have
        // its target remapped to its own "Label".
        SceneObject& gc = root.createChild("Panel").createChild("Label");
        root.add<Linker>().target = &gc;
    });
    SceneObject* a = world.templates().spawn("Prefabs/Thing");
    SceneObject* b = world.templates().spawn("Prefabs/Thing");
    ASSERT_TRUE(a && b);
    // Two spawns share one run of the builder; the second is copied from the stored object rather
    // than built again.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(a->find<Linker>()->target.get(), a->findDescendant("Label"));
    EXPECT_EQ(b->find<Linker>()->target.get(), b->findDescendant("Label"));
    // The stored template takes no part in the loop and is not found in the scenes.
    EXPECT_EQ(world.templates().object("Prefabs/Thing")->find<Linker>()->createdCalls, 0);
    EXPECT_EQ(world.findObject("Prefabs/Thing"), a);
}

TEST_F(CopyTest, UnknownTemplateLogsAndGivesNothing) {
    EXPECT_EQ(world.templates().spawn("Nope/Missing"), nullptr);
    EXPECT_TRUE(logs.contains("No template object at 'Nope/Missing'"));
}

TEST_F(CopyTest, CopyUnderParentKeepsOrDropsWorldPlacement) {
    SceneObject& original = world.createObject("O");
    original.setLocalPosition({10, 0, 0});
    SceneObject& parent = world.createObject("P");
    parent.setLocalPosition({0, 5, 0});
    parent.setLocalScale({2, 2, 2});

    SceneObject& local = world.copyTree(original, &parent, false);
    EXPECT_EQ(local.parent(), &parent);
    EXPECT_EQ(local.localPosition(), (Vec3{10, 0, 0}));
    // The local position goes through the parent's scale and then its offset: x is 10 * 2 + 0 = 20
    // and y is 0 * 2 + 5 = 5.
    EXPECT_EQ(local.worldPosition(), (Vec3{20, 5, 0}));

    // Keeping the world placement means the local position has to change: x = 5 and y = -2.5 give
    // 5 * 2 + 0 = 10 and -2.5 * 2 + 5 = 0.
    SceneObject& kept = world.copyTree(original, &parent, true);
    Vec3 w = kept.worldPosition();
    // Compared with a tolerance because the position is worked back through the parent's
    // transform, which may round.
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 0, 1e-5);
}

}  // namespace
}  // namespace stagehand::testing
