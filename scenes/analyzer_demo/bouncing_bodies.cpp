// The analyzer demo's bodies and sparks. Main thread only.
#include "scenes/analyzer_demo/bouncing_bodies.h"

#include <memory>
#include <string>

#include "app/spectrum/force_driver.h"
#include "app/spectrum/level.h"
#include "app/spectrum/particle_emitter_driver.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_space.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/static_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace stagehand {
namespace {

constexpr float kFloorY = 2.6f;        // above the tallest bar
constexpr float kHalfWidth = 2.6f;     // the visible half-width of a portrait screen
constexpr float kCeilingY = 5.4f;      // just above the top of the view
constexpr float kToneBand = 5.0f / 9;  // the one-octave band that holds 1 kHz

std::shared_ptr<Material> colored(const char* name, Color c) {
    auto m = std::make_shared<Material>(name, Shading::Unlit);
    m->setColor(Material::colorId(), c);
    return m;
}

void wall(SceneObject& parent, const char* name, Vec3 at, Vec3 size) {
    SceneObject& o = parent.createChild(name);
    o.setLocalPosition(at);
    o.add<StaticCollider>().shape = CollisionShape::box(size);
}

}  // namespace

void addBouncingBodies(SceneObject& analyzer) {
    SceneObject& group = analyzer.createChild(kBouncingBodiesName);
    group.add<PhysicsSpace>();
    // One level for everything below: the drivers adopt it.
    group.add<Level>().linearizedFrequency = kToneBand;

    SceneObject& floor = group.createChild("Floor");
    floor.setLocalPosition({0, kFloorY - 0.05f, 0});
    floor.setLocalScale({2 * kHalfWidth, 0.1f, 1});
    auto& floorCollider = floor.add<StaticCollider>();
    floorCollider.bounciness = 0.8f;
    floor.add<MeshRenderer>(BuiltInShape::Cube)
        .setSharedMaterial(colored("Floor", {0.35f, 0.75f, 0.95f, 1}));
    wall(group, "Left Wall", {-kHalfWidth - 0.5f, 4, 0}, {1, 4, 2});
    wall(group, "Right Wall", {kHalfWidth + 0.5f, 4, 0}, {1, 4, 2});
    wall(group, "Ceiling", {0, kCeilingY + 0.5f, 0}, {2 * kHalfWidth + 2, 1, 2});
    wall(group, "Front", {0, 4, -1}, {2 * kHalfWidth + 2, 4, 1});
    wall(group, "Back", {0, 4, 1}, {2 * kHalfWidth + 2, 4, 1});

    const Color colors[] = {
        {0.9f, 0.46f, 0.19f, 1}, {0.95f, 0.85f, 0.3f, 1}, {0.55f, 0.9f, 0.45f, 1}};
    for (int i = 0; i < 3; ++i) {
        SceneObject& o = group.createChild("Body " + std::to_string(i));
        o.setLocalPosition({-1.5f + 1.5f * static_cast<float>(i), kFloorY + 0.3f, 0});
        o.setLocalScale({0.4f, 0.4f, 0.4f});
        const bool ball = i == 1;
        o.add<MeshRenderer>(ball ? BuiltInShape::Sphere : BuiltInShape::Cube)
            .setSharedMaterial(colored("Body", colors[i]));
        auto& body = o.add<RigidBody>();
        body.shape = ball ? CollisionShape::sphere(0.5f) : CollisionShape::box(Vec3::one());
        body.mass = 1 + 0.25f * static_cast<float>(i);
        body.bounciness = 0.6f;
        // A push along the body's own up axis, stronger than its weight, and a turn about the
        // view axis: as it turns, the push swings round and the body hops about the floor.
        auto& push = o.add<ForceDriver>();
        push.forceType = ForceType::RelativeForce;
        push.travel = {0, 16 * body.mass, 0};
        auto& turn = o.add<ForceDriver>();
        turn.forceType = ForceType::Torque;
        turn.travel = {0, 0, i % 2 ? -0.4f : 0.4f};
        turn.maxAngularVelocity = 5;
    }

    SceneObject& sparks = group.createChild("Sparks");
    sparks.setLocalPosition({0, kFloorY, 0});
    auto& emitter = sparks.add<ParticleEmitter>();
    emitter.rate = 0;
    emitter.maxParticles = 400;
    emitter.lifetime = 0.8f;
    emitter.startSpeed = 3;
    emitter.startSize = 0.08f;
    emitter.spreadAngle = 50;
    emitter.gravity = {0, -6, 0};
    emitter.startColor = {1, 0.6f, 0.2f, 0.9f};
    sparks.add<ParticleEmitterDriver>().travel = {0, 2, 0};  // up to 2 sparks a frame
}

}  // namespace stagehand
