// Meshes: bounds, index checks and the built-in shapes, each built once on first use.
// Built-in shapes: main thread on first use, then read-only.
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace stagehand {
namespace {

constexpr int kRoundSegments = 24;
constexpr int kSphereRings = 16;

void addQuad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    auto base = static_cast<std::uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {a, b, c, d});
    m.uvs.insert(m.uvs.end(), {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

Mesh makeQuad() {
    Mesh m;
    addQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0});
    return m;
}

Mesh makeCube() {
    Mesh m;
    const float h = 0.5f;
    addQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h});  // near (facing -z)
    addQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h});      // far
    addQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h});  // left
    addQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h});      // right
    addQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h});      // top
    addQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h});  // bottom
    return m;
}

Mesh makeSphere() {
    Mesh m;
    for (int ring = 0; ring <= kSphereRings; ++ring) {
        float v = static_cast<float>(ring) / kSphereRings;
        float polar = v * kPi;
        for (int seg = 0; seg <= kRoundSegments; ++seg) {
            float u = static_cast<float>(seg) / kRoundSegments;
            float azimuth = u * 2 * kPi;
            m.positions.push_back({0.5f * std::sin(polar) * std::cos(azimuth),
                                   -0.5f * std::cos(polar),
                                   0.5f * std::sin(polar) * std::sin(azimuth)});
            m.uvs.push_back({u, v});
        }
    }
    const auto row = static_cast<std::uint32_t>(kRoundSegments + 1);
    for (std::uint32_t ring = 0; ring < kSphereRings; ++ring)
        for (std::uint32_t seg = 0; seg < kRoundSegments; ++seg) {
            std::uint32_t a = ring * row + seg, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

Mesh makeCylinder() {
    Mesh m;
    const float r = 0.5f;
    auto rim = [&](int seg, float y) {
        float a = static_cast<float>(seg) / kRoundSegments * 2 * kPi;
        return Vec3{r * std::cos(a), y, r * std::sin(a)};
    };
    for (int seg = 0; seg <= kRoundSegments; ++seg) {
        float u = static_cast<float>(seg) / kRoundSegments;
        m.positions.insert(m.positions.end(), {rim(seg, -1), rim(seg, 1)});
        m.uvs.insert(m.uvs.end(), {{u, 0}, {u, 1}});
    }
    for (std::uint32_t seg = 0; seg < kRoundSegments; ++seg) {
        std::uint32_t a = seg * 2;
        m.indices.insert(m.indices.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    for (float y : {-1.0f, 1.0f}) {
        auto centre = static_cast<std::uint32_t>(m.positions.size());
        m.positions.push_back({0, y, 0});
        m.uvs.push_back({0.5f, 0.5f});
        for (int seg = 0; seg <= kRoundSegments; ++seg) {
            Vec3 p = rim(seg, y);
            m.positions.push_back(p);
            m.uvs.push_back({0.5f + p.x, 0.5f + p.z});
        }
        for (std::uint32_t seg = 0; seg < kRoundSegments; ++seg)
            m.indices.insert(m.indices.end(), {centre, centre + 1 + seg, centre + 2 + seg});
    }
    return m;
}

Mesh makeDisc() {
    Mesh m;
    m.positions.push_back({0, 0, 0});
    m.uvs.push_back({0.5f, 0.5f});
    for (int seg = 0; seg <= kRoundSegments; ++seg) {
        const float a = static_cast<float>(seg) / kRoundSegments * 2 * kPi;
        m.positions.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), 0});
        m.uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (std::uint32_t seg = 0; seg < kRoundSegments; ++seg)
        m.indices.insert(m.indices.end(), {0, 1 + seg, 2 + seg});
    return m;
}

}  // namespace

Bounds Mesh::bounds() const {
    if (positions.empty()) return {};
    Bounds b{positions.front(), positions.front()};
    for (const Vec3& p : positions) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

bool Mesh::valid() const {
    return std::all_of(indices.begin(), indices.end(),
                       [&](std::uint32_t i) { return i < positions.size(); });
}

std::shared_ptr<const Mesh> Mesh::builtIn(BuiltInShape shape) {
    static const auto quad = std::make_shared<const Mesh>(makeQuad());
    static const auto cube = std::make_shared<const Mesh>(makeCube());
    static const auto sphere = std::make_shared<const Mesh>(makeSphere());
    static const auto cylinder = std::make_shared<const Mesh>(makeCylinder());
    static const auto disc = std::make_shared<const Mesh>(makeDisc());
    switch (shape) {
        case BuiltInShape::Quad:
            return quad;
        case BuiltInShape::Cube:
            return cube;
        case BuiltInShape::Sphere:
            return sphere;
        case BuiltInShape::Cylinder:
            return cylinder;
        case BuiltInShape::Disc:
            return disc;
    }
    return quad;
}

}  // namespace stagehand
