// Benchmarks of rigid bodies over Bullet: a frame of a world whose bodies are pushed once per frame
// and jostle in a walled pit, one fixed tick per frame. The reference is the same world with no
// bodies, so the ratio is the cost of the bodies themselves. Main thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "backends/bullet/bullet_physics.h"
#include "engine/core/world.h"
#include "engine/physics/physics_space.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/static_collider.h"

namespace stagehand {
namespace {

// Pushes its body up and sideways with a force that changes from frame to frame; on average
// less than its weight, so the bodies hop about the pit and keep colliding.
class Shaker : public Component {
    STAGEHAND_COMPONENT(Shaker)

  public:
    float phase = 0;
    void onFrame() override {
        phase += 0.37f;
        object().find<RigidBody>()->addForce(
            {4 * std::sin(phase), 6 + 8 * std::sin(phase * 1.3f), 4 * std::cos(phase)});
    }
};

void wall(Scene& s, Vec3 at, Vec3 size) {
    SceneObject& o = s.createRoot("Wall");
    o.setLocalPosition(at);
    o.add<StaticCollider>().shape = CollisionShape::box(size);
}

void BM_PushedBodiesFrame(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    World world;
    world.addService<PhysicsEngine>(std::make_unique<bullet::BulletPhysics>());
    world.clock().fixedFrameSeconds = 0.02f;  // one physics step per frame
    world.scenes().add("Pit", [bodies](Scene& s) {
        s.createRoot("Space").add<PhysicsSpace>();
        wall(s, {0, -0.5f, 0}, {12, 1, 12});
        wall(s, {-6.5f, 5, 0}, {1, 10, 12});
        wall(s, {6.5f, 5, 0}, {1, 10, 12});
        wall(s, {0, 5, -6.5f}, {12, 10, 1});
        wall(s, {0, 5, 6.5f}, {12, 10, 1});
        for (int i = 0; i < bodies; ++i) {
            SceneObject& o = s.createRoot("Body");
            o.setLocalPosition({static_cast<float>(i % 10) - 4.5f, 1 + static_cast<float>(i / 100),
                                static_cast<float>((i / 10) % 10) - 4.5f});
            auto& b = o.add<RigidBody>();
            b.shape =
                i % 2 ? CollisionShape::sphere(0.4f) : CollisionShape::box({0.8f, 0.8f, 0.8f});
            b.bounciness = 0.5f;
            o.add<Shaker>().phase = static_cast<float>(i);
        }
    });
    world.scenes().loadNow("Pit");
    for (int i = 0; i < 100; ++i) world.step(0);  // the bodies spread and start colliding
    for (auto _ : state) world.step(0);
    state.SetItemsProcessed(state.iterations() * bodies);
    world.scenes().unloadAll();
}
BENCHMARK(BM_PushedBodiesFrame)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stagehand
