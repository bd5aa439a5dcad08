// Finding components by type: by the class itself, by a recorded base class, by a class without
// a record of its own, and by an interface beside Component; destroyed components are not found.
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

// Checks that components are found through per-class records, each linked to the record of its
// base. The small hierarchy covers a chain of recorded classes, an interface with no tie to
// Component, a class that adds no record and an unrelated component. The first test compares
// records directly, the second looks components up on objects before and after one is destroyed,
// and the third checks that a copied tree keeps the record of the real class.
class Speaker {
  public:
    virtual ~Speaker() = default;
    virtual int loudness() const = 0;
};

class Instrument : public Component {
    STAGEHAND_COMPONENT_TYPE(Instrument)
  public:
    int strings = 0;
};

class Guitar : public Instrument, public Speaker {
    STAGEHAND_COMPONENT(Guitar)
  public:
    int loudness() const override { return 7; }
};

class BassGuitar final : public Guitar {
    STAGEHAND_COMPONENT(BassGuitar)
};

// Copies its base's record and clone: found as a Guitar, and as itself through a cast.
class Baritone : public Guitar {};

class Drum : public Component {
    STAGEHAND_COMPONENT(Drum)
};

class ComponentTypeTest : public WorldTest {};

TEST_F(ComponentTypeTest, RecordsLinkEachClassToItsNearestRecordedBase) {
    EXPECT_EQ(BassGuitar::staticComponentType().base, &Guitar::staticComponentType());
    EXPECT_EQ(Guitar::staticComponentType().base, &Instrument::staticComponentType());
    EXPECT_EQ(Instrument::staticComponentType().base, &Component::staticComponentType());
    EXPECT_TRUE(BassGuitar::staticComponentType().isA(Instrument::staticComponentType()));
    EXPECT_FALSE(Drum::staticComponentType().isA(Instrument::staticComponentType()));
    EXPECT_FALSE(Instrument::staticComponentType().isA(Guitar::staticComponentType()));
    // Baritone declares no record, so the inherited componentType() answers with Guitar's.
    EXPECT_EQ(&Baritone().componentType(), &Guitar::staticComponentType());
}

TEST_F(ComponentTypeTest, ObjectsFindTheirComponentsByClassBaseAndInterface) {
    SceneObject& stage = world.createObject("Stage");
    Drum& drum = stage.add<Drum>();
    BassGuitar& bass = stage.add<BassGuitar>();
    Baritone& baritone = stage.createChild("Side").add<Baritone>();

    EXPECT_EQ(stage.find<Drum>(), &drum);
    EXPECT_EQ(stage.find<BassGuitar>(), &bass);
    EXPECT_EQ(stage.find<Guitar>(), &bass);
    EXPECT_EQ(stage.find<Instrument>(), &bass);
    // Both components are a Component; the drum wins because it was added first.
    EXPECT_EQ(stage.find<Component>(), &drum);
    // Speaker is a second base, so its part of the object normally has another address than the
    // component itself; the lookup must return the adjusted pointer.
    EXPECT_EQ(stage.find<Speaker>(), static_cast<Speaker*>(&bass));
    // The only Baritone sits on the child "Side", and find() looks at the object's own components
    // alone.
    EXPECT_EQ(stage.find<Baritone>(), nullptr);
    EXPECT_EQ(stage.findInChildren<Baritone>(), &baritone);

    std::vector<Instrument*> instruments;
    stage.collectInChildren(instruments);
    // An object's own components come before those of its children.
    EXPECT_EQ(instruments, (std::vector<Instrument*>{&bass, &baritone}));
    std::vector<Speaker*> speakers;
    stage.collectInChildren(speakers);
    ASSERT_EQ(speakers.size(), 2u);
    EXPECT_EQ(speakers[1]->loudness(), 7);
    EXPECT_EQ(baritone.object().findInParents<Drum>(), &drum);

    world.destroyNow(bass);
    EXPECT_EQ(stage.find<Guitar>(), nullptr);
    EXPECT_EQ(stage.findInChildren<Guitar>(), &baritone);
}

TEST_F(ComponentTypeTest, CopiesKeepTheirClassRecord) {
    SceneObject& stage = world.createObject("Stage");
    stage.add<BassGuitar>().strings = 4;
    SceneObject& copy = world.copyTree(stage);
    const Instrument* copied = copy.find<Instrument>();
    ASSERT_NE(copied, nullptr);
    // The copy was looked up as an Instrument but must still be a whole BassGuitar, not one cut
    // down to the base.
    EXPECT_EQ(&copied->componentType(), &BassGuitar::staticComponentType());
    EXPECT_EQ(copied->strings, 4);
}

}  // namespace
}  // namespace stagehand::testing
