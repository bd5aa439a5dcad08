// Value types shared by the physics components and the simulations behind them: how a force is
// applied, which axes it is given in, and the shape of a body. Plain data, any thread.
#pragma once

#include "engine/core/math.h"

namespace stagehand {

// How a pushed vector changes a body. Force and Acceleration act over the next simulation step;
// Impulse and VelocityChange change the velocity at once. Acceleration and VelocityChange
// ignore the body's mass (or, for turning, its inertia).
enum class ForceMode {
    Force = 0,           // newtons (newton-metres for a torque), spread over the step
    Impulse = 1,         // newton-seconds, at once
    VelocityChange = 2,  // metres per second (radians per second), at once
    Acceleration = 5,    // metres per second squared (radians per second squared), over the step
};

// Which axes a pushed vector is given in.
enum class Axes { World, Body };

enum class ShapeKind { Box, Sphere };

// A collision shape in the owning object's local units; the object's world scale at the moment
// the body enters the simulation scales it.
struct CollisionShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 size = Vec3::one();  // box: full extents along x, y, z
    float radius = 0.5f;      // sphere

    static CollisionShape box(Vec3 size) { return {ShapeKind::Box, size, 0.5f}; }
    static CollisionShape sphere(float radius) { return {ShapeKind::Sphere, Vec3::one(), radius}; }
};

// A body's placement in world space.
struct BodyPose {
    Vec3 position;
    Quat rotation;
};

}  // namespace stagehand
