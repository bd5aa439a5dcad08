// The turn toward the target; see look_at.h.
#include "app/visuals/effects/look_at.h"

#include <cmath>

#include "engine/core/scene_object.h"

namespace stagehand {

// Builds three perpendicular axes from a direction and an up vector and converts them to a
// quaternion, which LookAt applies each frame to the world-space line to its target.
Quat rotationLookingAlong(Vec3 forward, Vec3 up) {
    const Vec3 f = normalized(forward);
    Vec3 side = cross(up, f);
    if (side.length() < 1e-6f) side = cross(Vec3::forward(), f);  // looking along up itself
    const Vec3 r = normalized(side);
    const Vec3 u = cross(f, r);
    // The rotation matrix has columns r, u, f; m[row][column] below.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Each branch keeps its divisor away from 0: a positive trace puts the root above 1, otherwise
    // the largest diagonal entry decides. Half a turn about y has the diagonal -1, 1, -1, so the
    // m11 branch gets s = 4 and y = 1.
    if (trace > 0) {
        const float s = 0.5f / std::sqrt(trace + 1);
        q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = 2 * std::sqrt(1 + m00 - m11 - m22);
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = 2 * std::sqrt(1 + m11 - m00 - m22);
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = 2 * std::sqrt(1 + m22 - m00 - m11);
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

void LookAt::onFrame() {
    const SceneObject* t = target.get();
    if (!t) return;
    const Vec3 toTarget = t->worldPosition() - object().worldPosition();
    // An object practically at its target has no usable direction to normalise, so it keeps its
    // rotation.
    if (toTarget.length() < 1e-6f) return;
    object().setWorldRotation(rotationLookingAlong(toTarget, {0, 1, 0}));
}

}  // namespace stagehand
