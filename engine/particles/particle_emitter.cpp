// Particle emitters: a ring-buffer pool, a per-frame simulation and one batch of camera-facing
// quads. Main thread only.
#include "engine/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"

namespace stagehand {
namespace {

// Beyond this the pool would be a memory hazard rather than an effect.
constexpr int kLargestPool = 1 << 20;

// Only ever widens the box, so the caller must first set both corners to a real point.
void include(Bounds& b, Vec3 p) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
}

// Two unit vectors at right angles to a unit axis and to each other.
void perpendiculars(Vec3 axis, Vec3& a, Vec3& b) {
    // The helper must not be nearly parallel to the axis, or the cross product would shrink
    // towards zero and have no usable direction. An axis mostly along x therefore takes y as its
    // helper.
    Vec3 helper = std::fabs(axis.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    a = normalized(cross(axis, helper));
    b = cross(axis, a);
}

}  // namespace

ParticleEmitter::ParticleEmitter() {
    setSharedMaterial(Material::defaultAdditive());
}

void ParticleEmitter::reservePool() {
    int wanted = std::clamp(maxParticles, 0, kLargestPool);
    if (wanted != maxParticles) {
        log::warning("ParticleEmitter '" + object().name() + "' asks for " +
                         std::to_string(maxParticles) + " particles; keeping " +
                         std::to_string(wanted),
                     &object());
        maxParticles = wanted;
    }
    // Zero is the one state xorshift can never leave, so a seed of 0 becomes 1. The seed is read
    // only while rng_ is still 0; clear() does not restart the sequence.
    if (rng_ == 0) rng_ = seed ? seed : 1;
    // An unchanged size keeps the living particles, which makes this cheap enough to call on every
    // emit and simulate.
    if (pool_.size() == static_cast<std::size_t>(wanted)) return;
    pool_.assign(static_cast<std::size_t>(wanted), Particle{});
    first_ = used_ = alive_ = 0;
}

void ParticleEmitter::clear() {
    first_ = used_ = alive_ = 0;
    emitDebt_ = 0;
}

float ParticleEmitter::random01() {
    // xorshift32: cheap, repeatable from the seed.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, and dividing by 2^24 (16777216) keeps the result at or
    // above 0 and strictly below 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

Vec3 ParticleEmitter::randomDirection() {
    Vec3 axis = normalized(object().worldRotation().rotate(direction));
    if (axis == Vec3{}) axis = Vec3::up();
    // The spread sets how far cosTheta can fall from 1: at 0 degrees it stays 1 and every
    // direction is the axis, at 90 it reaches towards 0 (half the sphere), at 180 towards -1 (all
    // of it).
    float spread = std::clamp(spreadAngle, 0.0f, 180.0f) * kDegToRad;
    // Uniform over the cap of the unit sphere within the spread of the axis.
    float cosTheta = 1.0f - random01() * (1.0f - std::cos(spread));
    // Rounding could push the difference slightly below zero, and the square root would then give
    // NaN.
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = random01() * 2.0f * kPi;
    Vec3 a, b;
    perpendiculars(axis, a, b);
    return axis * cosTheta + (a * std::cos(phi) + b * std::sin(phi)) * sinTheta;
}

void ParticleEmitter::emit(int count) {
    reservePool();
    const int capacity = static_cast<int>(pool_.size());
    if (count <= 0 || capacity == 0) return;
    count = std::min(count, capacity);  // more would only replace the ones emitted now
    const Vec3 origin = object().worldPosition();
    // With nothing alive the old box is stale, so it restarts at the emitter instead of stretching
    // from where earlier particles died.
    if (alive_ == 0) worldBounds_ = {origin, origin};
    for (int i = 0; i < count; ++i) {
        Particle* p;
        if (used_ < capacity) {
            p = &pool_[slot(used_++)];
        } else {  // full: the oldest makes room
            // The overwritten slot becomes the newest once first_ moves on. With capacity 4 and
            // first_ 3, slot 3 is reused, first_ wraps to 0 and used_ stays 4.
            p = &pool_[static_cast<std::size_t>(first_)];
            // A dead particle can still occupy a slot, and it has already left the count.
            if (p->alive()) --alive_;
            first_ = (first_ + 1) % capacity;
        }
        *p = Particle{origin, randomDirection() * startSpeed, startColor, startSize, 0, lifetime};
        // A lifetime of zero or less takes a slot but is never counted as alive.
        if (p->alive()) ++alive_;
    }
    include(worldBounds_, origin);
}

void ParticleEmitter::simulate(float seconds) {
    // Written as a negation so that NaN is rejected along with zero and negative times.
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    reservePool();
    const Vec3 dv = gravity * seconds;
    int alive = 0;
    Bounds bounds{object().worldPosition(), object().worldPosition()};
    for (int i = 0; i < used_; ++i) {
        Particle& p = pool_[slot(i)];
        if (!p.alive()) continue;
        p.age += seconds;
        // A particle that expires in this step is neither moved nor counted, and does not widen
        // the bounds.
        if (!p.alive()) continue;
        // Velocity changes before position, so the new speed acts over the whole step: from rest,
        // gravity -10 over 0.1 s gives velocity -1 and a move of -0.1.
        p.velocity += dv;
        p.position += p.velocity * seconds;
        include(bounds, p.position);
        ++alive;
    }
    // Only dead particles at the old end can leave the ring. One that dies behind a longer-lived
    // particle keeps its slot until that one goes, which is why the loops test alive().
    while (used_ > 0 && !pool_[static_cast<std::size_t>(first_)].alive()) {
        first_ = (first_ + 1) % static_cast<int>(pool_.size());
        --used_;
    }
    // The count and bounds must be stored before the steady emission below, because emit() updates
    // both.
    alive_ = alive;
    worldBounds_ = bounds;

    if (playing && rate > 0) {
        // Carries the fraction between frames: at rate 10 and 1/60 s each frame adds about 0.17,
        // so one particle comes out roughly every sixth frame.
        emitDebt_ += rate * seconds;
        float whole = std::floor(emitDebt_);
        emitDebt_ -= whole;
        // The limit is compared as a float first, since casting a value too large for int is
        // undefined.
        emit(whole >= static_cast<float>(pool_.size()) ? static_cast<int>(pool_.size())
                                                       : static_cast<int>(whole));
    }
}

void ParticleEmitter::onFrame() {
    // A negative speed counts as 0, and simulate() then returns at once, leaving the particles
    // frozen.
    simulate(world().clock().frameSeconds * std::max(simulationSpeed, 0.0f));
}

void ParticleEmitter::draw(DrawContext& context) {
    if (alive_ == 0) return;
    // The first two rows of the view-projection are the camera's right and up axes in world
    // space, scaled by the projection: quads spanned by them face the camera.
    const Mat4& vp = context.viewProjection();
    Vec3 right = normalized({vp.m[0], vp.m[4], vp.m[8]});
    Vec3 up = normalized({vp.m[1], vp.m[5], vp.m[9]});
    if (right == Vec3{} || up == Vec3{}) {
        right = {1, 0, 0};
        up = {0, 1, 0};
    }
    const auto& list = drawnMaterials();
    const Material* material =
        list.empty() || !list.front() ? Material::defaultAdditive().get() : list.front().get();
    // Particle positions are already in world space, so the object's own matrix must not be
    // applied again.
    context.setMatrix(Mat4::identity());
    context.useMaterial(*material);
    context.begin(PrimitiveKind::Quads);
    forEachParticle([&](const Particle& p) {
        // Half the size each way from the centre makes the quad's edge equal to p.size.
        Vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        context.color(p.color);
        context.texCoord({0, 0});
        context.vertex(p.position - r - u);
        context.texCoord({1, 0});
        context.vertex(p.position + r - u);
        context.texCoord({1, 1});
        context.vertex(p.position + r + u);
        context.texCoord({0, 1});
        context.vertex(p.position - r + u);
    });
    context.end();
}

Bounds ParticleEmitter::localBounds() const {
    const Mat4 toLocal = object().worldToLocal();
    Bounds out{toLocal.transformPoint(worldBounds_.min), toLocal.transformPoint(worldBounds_.min)};
    // The bits of corner choose max or min per axis: 5 (binary 101) is max x, min y, max z. All
    // eight are needed because under rotation any of them can be the outermost; corner 0 already
    // started the box.
    for (int corner = 1; corner < 8; ++corner) {
        Vec3 c{corner & 1 ? worldBounds_.max.x : worldBounds_.min.x,
               corner & 2 ? worldBounds_.max.y : worldBounds_.min.y,
               corner & 4 ? worldBounds_.max.z : worldBounds_.min.z};
        include(out, toLocal.transformPoint(c));
    }
    return out;
}

}  // namespace stagehand
