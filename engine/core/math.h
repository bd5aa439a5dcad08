// Small value types for geometry and colour: vectors, quaternion, 4x4 matrix, rectangle, colour.
// Plain data, any thread. All arithmetic in 32-bit floats; angles in degrees at the API.
#pragma once

#include <cmath>

namespace stagehand {

// Supplies the arithmetic that places, turns and projects things: vectors feed quaternions,
// quaternions become matrices, and matrices move points. Quat::fromEuler builds on fromAxisAngle,
// and Mat4::compose builds on rotation. In products of two Quats or two Mat4s the right-hand
// operand is applied first, so order matters. Functions return new values, Vec3::operator+= being
// the one that changes its object, and nothing is shared between calls.
inline constexpr float kPi = 3.14159265358979f;
// The standard trigonometric functions take radians, so degrees are converted at the point of use
// with these two factors.
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    // Equality here and in the other types is exact, component by component, so results that
    // differ only by rounding compare unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
};

constexpr Vec3 scaled(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Swapping the arguments flips the sign. With these axes, cross(up, forward) is (1, 0, 0).
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back as zero, which avoids dividing by zero; callers that need a direction
// must handle that result.
inline Vec3 normalized(Vec3 v) {
    float l = v.length();
    return l > 0 ? v / l : Vec3{};
}
// t is not clamped: from 1 to 3, t = 0.5 gives 2 and t = 1.5 overshoots to 4.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

// Unit quaternion (x, y, z, w).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    // The axis may have any non-zero length, since it is normalized here. A quaternion stores half
    // the angle because rotate applies it on both sides of the vector: 90 degrees about y gives
    // (0, 0.707, 0, 0.707).
    static Quat fromAxisAngle(Vec3 axis, float degrees) {
        Vec3 a = normalized(axis);
        float h = degrees * kDegToRad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Euler angles in degrees, applied about z, then x, then y (roll, pitch, yaw).
    static Quat fromEuler(Vec3 degrees) {
        // The rightmost factor acts first, which yields the z, x, y order. toEuler inverts exactly
        // this order, so the two must change together.
        return fromAxisAngle({0, 1, 0}, degrees.y) * fromAxisAngle({1, 0, 0}, degrees.x) *
               fromAxisAngle({0, 0, 1}, degrees.z);
    }
    Vec3 toEuler() const;

    // Hamilton product: (a * b).rotate(v) equals a.rotate(b.rotate(v)) up to rounding. It does not
    // renormalize, so long chains of products slowly drift from unit length.
    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Equals the inverse rotation only while the quaternion has unit length.
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    // Short form of q * v * conjugate(q), valid for unit quaternions. For 90 degrees about y and v
    // = (0, 0, 1), t is (1.414, 0, 0), v + t * w is (1, 0, 1), cross(q, t) is (0, 0, -1), and the
    // sum is (1, 0, 0).
    Vec3 rotate(Vec3 v) const {
        Vec3 q{x, y, z};
        Vec3 t = cross(q, v) * 2.0f;
        return v + t * w + cross(q, t);
    }
    constexpr bool operator==(const Quat&) const = default;
};

// Each angle is read from entries of the matrix Mat4::rotation would build: sinX is -m[9], the y
// angle comes from m[8] and m[10], and the z angle from m[1] and m[5].
inline Vec3 Quat::toEuler() const {
    // Inverse of fromEuler (y * x * z order).
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push the value slightly past 1 or -1, where asin returns NaN.
    sinX = sinX > 1.0f ? 1.0f : (sinX < -1.0f ? -1.0f : sinX);
    float ex = std::asin(sinX);
    float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    // Negative angles move into the positive range, so an x rotation of -30 comes back as 330.
    // Compare angles with that in mind.
    auto wrap = [](float d) { return d < 0 ? d + 360.0f : d; };
    return {wrap(ex * kRadToDeg), wrap(ey * kRadToDeg), wrap(ez * kRadToDeg)};
}

// Column-major 4x4 matrix: m[column * 4 + row].
struct Mat4 {
    // Starts as the identity; the builders below rely on this and set only the entries that
    // differ.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t) {
        Mat4 r;
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        return r;
    }
    static Mat4 scale(Vec3 s) {
        Mat4 r;
        r.m[0] = s.x;
        r.m[5] = s.y;
        r.m[10] = s.z;
        return r;
    }
    // Expects a unit quaternion; another length would add scaling. Each group of three entries is
    // the image of one axis: for 90 degrees about z, zz and wz are both 0.5, so m[0] is 0 and m[1]
    // is 1, turning x into y.
    static Mat4 rotation(Quat q) {
        Mat4 r;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        r.m[0] = 1 - 2 * (yy + zz);
        r.m[1] = 2 * (xy + wz);
        r.m[2] = 2 * (xz - wy);
        r.m[4] = 2 * (xy - wz);
        r.m[5] = 1 - 2 * (xx + zz);
        r.m[6] = 2 * (yz + wx);
        r.m[8] = 2 * (xz + wy);
        r.m[9] = 2 * (yz - wx);
        r.m[10] = 1 - 2 * (xx + yy);
        return r;
    }
    // Translation * rotation * scale.
    static Mat4 compose(Vec3 t, Quat q, Vec3 s) {
        Mat4 r = rotation(q);
        // Scaling the three columns equals multiplying by a scale matrix on the right, without two
        // full products. Scale therefore acts along the object's own axes, before the rotation.
        for (int i = 0; i < 3; ++i) {
            r.m[i] *= s.x;
            r.m[4 + i] *= s.y;
            r.m[8 + i] *= s.z;
        }
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        return r;
    }
    static Mat4 orthographic(float left, float right, float bottom, float top, float near,
                             float far);
    static Mat4 perspective(float fovYDegrees, float aspect, float near, float far);

    // (a * b) applied to a point acts as b first, then a. Each entry is a row of this matrix times
    // a column of o.
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
                r.m[c * 4 + row] = s;
            }
        return r;
    }
    Vec3 transformPoint(Vec3 p) const {
        float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        Vec3 r{m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
               m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
               m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
        // The division matters for projections, where w varies. A w of 0 has no finite point, so
        // the undivided value is returned; a w of 1 needs no division.
        return (w != 0.0f && w != 1.0f) ? r / w : r;
    }
    // For directions and offsets: translation is ignored, but scale still applies, so a unit
    // vector may not stay unit length. Under uneven scale, surface normals need the inverse
    // transpose instead.
    Vec3 transformVector(Vec3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
    Vec3 translationPart() const { return {m[12], m[13], m[14]}; }
    Mat4 inverse() const;
};

// Maps the box to -1..1 on each axis, so opposite bounds must differ. With l = 0 and r = 800, m[0]
// is 0.0025 and m[12] is -1: x = 400 lands at 0 and x = 800 at 1. Depth runs along negative z: z =
// -n gives -1 and z = -f gives 1.
inline Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -2 / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

// c is the distance at which half the view height is 1. At 90 degrees c is 1, so a point 5 up and
// 5 away has y = 5 and w = 5 and lands on the top edge, at 1. aspect is width over height, and n
// and f must differ.
inline Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
    Mat4 p;
    float c = 1.0f / std::tan(fovY * kDegToRad * 0.5f);
    p.m[0] = c / aspect;
    p.m[5] = c;
    p.m[10] = (f + n) / (n - f);
    // Makes w equal to -z, so the later divide shrinks things with distance. The view looks down
    // negative z, while Vec3::forward is positive z.
    p.m[11] = -1;
    p.m[14] = 2 * f * n / (n - f);
    // Clears the 1 left by the identity, which would otherwise be added to w.
    p.m[15] = 0;
    return p;
}

inline Mat4 Mat4::inverse() const {
    // Cofactor expansion; a singular matrix gives the identity.
    const float* a = m;
    Mat4 r;
    float* o = r.m;
    // o receives the adjugate: each entry is the signed 3x3 determinant left after striking one
    // row and one column of a, stored transposed.
    o[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    o[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    o[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    o[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    o[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    o[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    o[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    o[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    o[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    o[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    o[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    o[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    o[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    o[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    o[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    o[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Row 0 of the adjugate times column 0 of the matrix, taken before o is scaled. For a uniform
    // scale of 2, o[0] is 4 and det is 8, so o[0] ends as 0.5.
    float det = a[0] * o[0] + a[1] * o[4] + a[2] * o[8] + a[3] * o[12];
    if (det == 0.0f) return {};
    float inv = 1.0f / det;
    for (int i = 0; i < 16; ++i) o[i] *= inv;
    return r;
}

// Axis-aligned rectangle: x, y of its lower-left corner, width, height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // All four edges count as inside, so two rectangles sharing a border both contain a point on
    // it. A negative width or height contains nothing.
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool operator==(const Rect&) const = default;
};

// RGBA colour, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    // Alpha is scaled along with the colour, and neither this nor operator+ clamps, so results can
    // leave 0..1.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Component-wise product of two colours (tints).
constexpr Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Alpha is blended like the other channels, and t is not clamped.
constexpr Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace stagehand
