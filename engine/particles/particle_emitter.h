// A particle emitter: a renderer that emits small quads from its object's place, moves them in
// world space under their own velocity and a gravity, and draws the live ones facing the camera
// in one batch with its material (additive glow by default; give it the alpha-blended material
// for soft particles). Particles are emitted in bursts (emit) and at a steady rate while
// playing; each lives for its lifetime. The pool holds maxParticles: when it is full a new
// particle takes the place of the oldest. The simulation runs once per frame, over the frame's
// duration times simulationSpeed. Once the pool exists nothing is allocated per frame.
// Main thread only. The emitter owns its pool.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace stagehand {

struct Particle {
    Vec3 position;  // world space
    Vec3 velocity;
    Color color;
    float size = 1;  // edge of the quad, world units
    float age = 0;   // seconds of simulated time
    float lifetime = 1;
    bool alive() const { return age < lifetime; }
};

class ParticleEmitter : public Renderer {
    STAGEHAND_COMPONENT(ParticleEmitter)

  public:
    ParticleEmitter();

    float rate = 10;  // particles per second while playing
    bool playing = true;
    int maxParticles = 1000;
    float lifetime = 5;    // seconds
    float startSpeed = 5;  // world units per second
    float startSize = 1;
    Color startColor = Color::white();
    Vec3 direction = Vec3::up();  // in the object's own axes
    float spreadAngle = 25;       // degrees from the direction; 180 is every way
    Vec3 gravity;                 // world units per second squared
    float simulationSpeed = 1;
    std::uint32_t seed = 1;  // the random sequence of directions

    // Emits count particles now.
    void emit(int count);
    // Removes every particle.
    void clear();
    int particleCount() const { return alive_; }
    // The live particles, oldest first.
    template <class F>
    void forEachParticle(F&& f) const {
        for (int i = 0; i < used_; ++i)
            if (const Particle& p = pool_[slot(i)]; p.alive()) f(p);
    }

    // Advances every particle, and the steady emission, by this much simulated time.
    void simulate(float seconds);

    void onStart() override { reservePool(); }
    void onFrame() override;
    void draw(DrawContext& context) override;
    Bounds localBounds() const override;

  private:
    // Makes the pool match maxParticles (dropping the particles when its size changes).
    void reservePool();
    std::size_t slot(int i) const { return (static_cast<std::size_t>(first_ + i)) % pool_.size(); }
    Vec3 randomDirection();
    float random01();

    std::vector<Particle> pool_;  // a ring: used_ slots from first_, in order of emission
    int first_ = 0;
    int used_ = 0;
    int alive_ = 0;
    float emitDebt_ = 0;  // fraction of a particle owed by the steady rate
    std::uint32_t rng_ = 0;
    Bounds worldBounds_;
};

}  // namespace stagehand
