// Building the stage style; see stage_style.h.
#include "scenes/analyzer/stage_style.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "app/signal/frequency.h"
#include "app/spectrum/color_driver.h"
#include "app/spectrum/event_driver.h"
#include "app/spectrum/force_driver.h"
#include "app/spectrum/level.h"
#include "app/visuals/effects/earthquake.h"
#include "app/visuals/effects/emission_handler.h"
#include "app/visuals/effects/self_destruct.h"
#include "app/visuals/effects/spawn_handler.h"
#include "app/visuals/effects/translate_local_motion.h"
#include "app/visuals/spectrum_builder.h"
#include "engine/core/world.h"
#include "engine/physics/physics_space.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/static_collider.h"
#include "engine/render/color_gradient.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/analyzer/style_frame.h"
#include "scenes/frame/spectrum_layouts.h"

namespace stagehand {
namespace {

// The stage in world units: a 9:16 view is 20 high and 11.25 wide, a 20:9 phone about 10 wide.
constexpr float kFloorTop = -3.0f;
constexpr float kFloorHalfWidth = 4.9f;
constexpr float kSpeakerX = 4.05f;  // centre of each speaker
constexpr Vec3 kSpeakerSize{1.3f, 2.7f, 0.6f};
constexpr float kInnerWallX = kSpeakerX - kSpeakerSize.x / 2;  // the bodies stay between them
constexpr float kTrussY = 4.4f;    // under the caption, also on a 4:3 tablet
constexpr float kCeilingY = 3.2f;  // below the lamps
// Notes rise in front of everything at this speed, from the spawners just above the floor.
constexpr float kNoteRise = 2.3f;   // units per second
constexpr float kNoteLevel = 0.6f;  // a band must be at least this loud for its beat to count

// Colours: a dark stage in the screen's greys, lit in amber, warm white and steel blue.
constexpr Color kCabinet{0.09f, 0.10f, 0.12f, 1};
constexpr Color kCabinetEdge{0.24f, 0.26f, 0.30f, 1};
constexpr Color kCone{0.05f, 0.05f, 0.06f, 1};
constexpr Color kSurround{0.20f, 0.21f, 0.24f, 1};
constexpr Color kDeck{0.17f, 0.16f, 0.15f, 1};
constexpr Color kDeckEdge{0.30f, 0.28f, 0.25f, 1};
constexpr Color kTruss{0.28f, 0.30f, 0.34f, 1};
constexpr Color kAmber{0.95f, 0.55f, 0.22f, 1};
constexpr Color kWarmWhite{0.96f, 0.86f, 0.66f, 1};
constexpr Color kSteelBlue{0.52f, 0.70f, 0.95f, 1};

std::shared_ptr<Material> solid(const std::string& name, Color c, Shading shading = Shading::Unlit,
                                BlendMode blend = BlendMode::Opaque) {
    auto m = std::make_shared<Material>(name, shading, blend);
    m->setColor(Material::colorId(), c);
    return m;
}

// A child drawn as `mesh` at `at`, `size` large.
SceneObject& part(SceneObject& parent, const std::string& name, std::shared_ptr<const Mesh> mesh,
                  Vec3 at, Vec3 size, std::shared_ptr<Material> material) {
    SceneObject& o = parent.createChild(name);
    o.setLocalPosition(at);
    o.setLocalScale(size);
    auto& renderer = o.add<MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.setSharedMaterial(std::move(material));
    return o;
}

SceneObject& part(SceneObject& parent, const std::string& name, BuiltInShape shape, Vec3 at,
                  Vec3 size, Color c) {
    return part(parent, name, Mesh::builtIn(shape), at, size, solid(name, c));
}

// A level of the object's own at `hz`, which drivers on it use and its children do not adopt.
Level& bandLevel(SceneObject& o, float hz) {
    Level& level = o.add<Level>();
    level.linearizedFrequency = Frequency::LinearizeFrequency(hz);
    level.inheritable = false;
    return level;
}

// A note glyph, one mesh: a tilted oval head, a stem on its right and a short flag.
std::shared_ptr<const Mesh> noteMesh() {
    auto mesh = std::make_shared<Mesh>();
    constexpr int kSegments = 20;
    constexpr float kTilt = -0.35f;  // radians
    mesh->positions.push_back({0, 0, 0});
    for (int i = 0; i < kSegments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kSegments;
        const float x = 0.16f * std::cos(a), y = 0.11f * std::sin(a);
        mesh->positions.push_back({x * std::cos(kTilt) - y * std::sin(kTilt),
                                   x * std::sin(kTilt) + y * std::cos(kTilt), 0});
        mesh->indices.insert(mesh->indices.end(),
                             {0, static_cast<std::uint32_t>(1 + i),
                              static_cast<std::uint32_t>(1 + (i + 1) % kSegments)});
    }
    auto quad = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        const auto first = static_cast<std::uint32_t>(mesh->positions.size());
        mesh->positions.insert(mesh->positions.end(), {a, b, c, d});
        mesh->indices.insert(mesh->indices.end(),
                             {first, first + 1, first + 2, first, first + 2, first + 3});
    };
    quad({0.115f, 0.02f, 0}, {0.15f, 0.02f, 0}, {0.15f, 0.62f, 0}, {0.115f, 0.62f, 0});  // stem
    quad({0.15f, 0.62f, 0}, {0.15f, 0.48f, 0}, {0.34f, 0.30f, 0}, {0.34f, 0.42f, 0});    // flag
    return mesh;
}

// A beam of light under a lamp, widening downward from `top` wide to `bottom` wide over
// `height`, bright at the lamp and fading out toward the floor.
std::shared_ptr<const Mesh> beamMesh(float top, float bottom, float height) {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = {
        {-top / 2, 0, 0}, {top / 2, 0, 0}, {bottom / 2, -height, 0}, {-bottom / 2, -height, 0}};
    mesh->colors = {{1, 1, 1, 0.55f}, {1, 1, 1, 0.55f}, {1, 1, 1, 0}, {1, 1, 1, 0}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// A speaker cabinet on the floor that shakes with the low band: its level vector gives the two
// phase speeds and the amplitude of the wobble.
void addSpeaker(SceneObject& stage, const std::string& name, float x) {
    SceneObject& cabinet = stage.createChild(name);
    cabinet.setLocalPosition({x, kFloorTop + kSpeakerSize.y / 2, 0});
    part(cabinet, "Edge", BuiltInShape::Quad, {0, 0, 0.32f},
         {kSpeakerSize.x + 0.08f, kSpeakerSize.y + 0.08f, 1}, kCabinetEdge);
    part(cabinet, "Box", BuiltInShape::Cube, {0, 0, 0}, kSpeakerSize, kCabinet);
    const float front = -kSpeakerSize.z / 2 - 0.01f;
    auto driver = [&](const std::string& what, float y, float diameter, float cap) {
        part(cabinet, what + " Surround", BuiltInShape::Disc, {0, y, front},
             {diameter, diameter, 0.01f}, kSurround);
        part(cabinet, what + " Cone", BuiltInShape::Disc, {0, y, front - 0.01f},
             {diameter * 0.86f, diameter * 0.86f, 0.01f}, kCone);
        part(cabinet, what + " Cap", BuiltInShape::Disc, {0, y, front - 0.02f}, {cap, cap, 0.01f},
             kSurround);
    };
    driver("Woofer", -0.55f, 1.05f, 0.32f);
    driver("Horn", 0.75f, 0.5f, 0.12f);

    bandLevel(cabinet, 63);
    Earthquake& quake = cabinet.add<Earthquake>();
    EventDriver& shake = cabinet.add<EventDriver>();
    shake.travel = {38, 47, 0.08f};  // rad/s on x and y, and the amplitude, at full level
    callOnLevel(shake, quake);
}

// A lamp hanging from the truss whose lens glows with its band, and the beam it throws, which
// brightens with the same band.
void addLamp(SceneObject& stage, const std::string& name, float x, float hz, Color light) {
    SceneObject& lamp = stage.createChild(name);
    lamp.setLocalPosition({x, kTrussY - 0.45f, 0});
    part(lamp, "Housing", BuiltInShape::Cube, {0, 0.05f, 0}, {0.7f, 0.55f, 0.5f}, kCabinetEdge);
    SceneObject& lens =
        part(lamp, "Lens", Mesh::builtIn(BuiltInShape::Disc), {0, 0, -0.27f}, {0.44f, 0.44f, 0.01f},
             solid(name + " Lens", {0.16f, 0.15f, 0.14f, 1}, Shading::Emissive));
    bandLevel(lens, hz);
    EmissionHandler& glow = lens.add<EmissionHandler>();
    glow.emissionColor = light;
    callOnLevel(lens.add<EventDriver>(), glow);

    const float height = kTrussY - 0.7f - kFloorTop;
    SceneObject& beam =
        part(lamp, "Beam", beamMesh(0.45f, 2.6f, height), {0, -0.25f, 0.9f}, Vec3::one(),
             solid(name + " Beam", Color::black(), Shading::Unlit, BlendMode::Additive));
    bandLevel(beam, hz);
    ColorDriver& brightness = beam.add<ColorDriver>();
    brightness.mainColor = ColorGradient::evenlySpaced(
        {Color::black(), {light.r * 0.3f, light.g * 0.3f, light.b * 0.3f, 1}});
}

// The deck the bodies rest on, and the invisible walls that keep them between the speakers and
// under the lamps.
void addFloor(SceneObject& stage) {
    SceneObject& floor = part(stage, "Floor", BuiltInShape::Cube, {0, kFloorTop - 0.15f, 0},
                              {2 * kFloorHalfWidth, 0.3f, 1.2f}, kDeck);
    floor.add<StaticCollider>().bounciness = 0.3f;
    part(stage, "Floor Edge", BuiltInShape::Quad, {0, kFloorTop - 0.02f, -0.61f},
         {2 * kFloorHalfWidth, 0.04f, 1}, kDeckEdge);
    auto wall = [&](const char* name, Vec3 at, Vec3 size) {
        SceneObject& o = stage.createChild(name);
        o.setLocalPosition(at);
        o.add<StaticCollider>().shape = CollisionShape::box(size);
    };
    const float midY = (kFloorTop + kCeilingY) / 2, span = kCeilingY - kFloorTop;
    wall("Left Wall", {-kInnerWallX - 0.5f, midY, 0}, {1, span, 2});
    wall("Right Wall", {kInnerWallX + 0.5f, midY, 0}, {1, span, 2});
    wall("Ceiling", {0, kCeilingY + 0.5f, 0}, {2 * kInnerWallX + 2, 1, 2});
    wall("Front", {0, midY, -1}, {2 * kInnerWallX + 2, span, 1});
    wall("Back", {0, midY, 1}, {2 * kInnerWallX + 2, span, 1});
}

// Cases and balls resting on the floor, each hopping (and turning a little) on its band's beats.
void addBodies(SceneObject& stage) {
    struct Body {
        const char* name;
        float x;
        Vec3 size;
        bool ball;
        float hz;
        Color color;
    };
    const Body bodies[] = {
        {"Kick Case", -2.05f, {1.0f, 0.7f, 0.6f}, false, 63, {0.26f, 0.29f, 0.35f, 1}},
        {"Snare Ball", -0.75f, {0.6f, 0.6f, 0.6f}, true, 250, kAmber},
        {"Vocal Case", 0.6f, {0.8f, 0.8f, 0.6f}, false, 1000, {0.42f, 0.45f, 0.52f, 1}},
        {"Cymbal Ball", 1.95f, {0.45f, 0.45f, 0.45f}, true, 6300, kSteelBlue}};
    for (int i = 0; i < 4; ++i) {
        const Body& b = bodies[i];
        SceneObject& o = part(stage, b.name, b.ball ? BuiltInShape::Sphere : BuiltInShape::Cube,
                              {b.x, kFloorTop + b.size.y / 2 + 0.01f, 0}, b.size, b.color);
        RigidBody& body = o.add<RigidBody>();
        body.shape = b.ball ? CollisionShape::sphere(0.5f) : CollisionShape::box(Vec3::one());
        body.bounciness = 0.35f;
        body.angularDrag = 0.6f;
        bandLevel(o, b.hz);
        ForceDriver& hop = o.add<ForceDriver>();
        hop.onBeat = true;
        hop.forceMode = ForceMode::VelocityChange;
        hop.travel = {0, 4.5f, 0};
        ForceDriver& turn = o.add<ForceDriver>();
        turn.onBeat = true;
        turn.forceMode = ForceMode::VelocityChange;
        turn.forceType = ForceType::Torque;
        turn.travel = {0, 0, i % 2 ? -2.5f : 2.5f};
    }
}

// One spawner per octave along the floor, each copying its note on its band's beats (only while
// the band is at least kNoteLevel loud); the notes rise and remove themselves.
SpectrumBuilder& addNotes(const AnalyzerStyle& style) {
    SceneObject& spawner = style.templates.createChild("Spawner");
    SpawnHandler& spawn = spawner.add<SpawnHandler>();
    EventDriver& beats = spawner.add<EventDriver>();
    beats.onBeat = true;
    // Beats of a noisy band can come a few frames apart: one note per kStageNoteSpacing at most
    // keeps the notes readable and their number bounded, whatever the input.
    beats.onLevel.addListener(
        [handler = Ref<SpawnHandler>(&spawn), last = -1.0e9](PropertyDriver& driver) mutable {
            SpawnHandler* h = handler.get();
            const double now = driver.world().clock().sinceStart;
            if (!h || driver.LevelScalar() == 0 || now - last < kStageNoteSpacing) return;
            last = now;
            h->OnLevel(driver);
        });

    // Octave steps from 31.25 Hz: the spawners sit over the axis marks 31.5 ... 16 k.
    SpectrumBuilder& row = makeLayoutBuilder(
        style.root, {"Note Spawners", {0, kFloorTop + 0.3f, -1.2f}, 31.25f, 16000});
    row.numColumns = kStageNoteSpawners;
    row.levelSize = {0.5f, 0.5f, 1};
    row.levelSpacing = {0.46f, 0.1f};
    row.levelInstance = Ref<SceneObject>(&spawner);
    row.Build();

    const ColorGradient colours = ColorGradient::evenlySpaced({kAmber, kWarmWhite, kSteelBlue});
    const auto glyph = noteMesh();
    const int n = static_cast<int>(row.object().childCount());
    for (int i = 0; i < n; ++i) {
        SceneObject& copy = row.object().child(static_cast<std::size_t>(i));
        const float at = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
        row.SetLevelInfo(copy, nullptr, at, kNoteLevel);
        SceneObject& note =
            part(style.templates, kStageNoteName, glyph, Vec3::zero(), Vec3::one(),
                 solid(std::string("Note ") + std::to_string(i), colours.evaluate(at)));
        TranslateLocalMotion& rise = note.add<TranslateLocalMotion>();
        rise.direction = Vec3::up();
        rise.rate = kNoteRise;
        note.add<SelfDestruct>().timer = kStageNoteSeconds;
        copy.find<SpawnHandler>()->noteObject = Ref<SceneObject>(&note);
    }
    return row;
}

}  // namespace

void buildStageStyle(Scene& scene) {
    AnalyzerStyle style = makeAnalyzerStyle(scene, "Stage");
    style.root.add<PhysicsSpace>();
    addFloor(style.root);
    addSpeaker(style.root, "Left Speaker", -kSpeakerX);
    addSpeaker(style.root, "Right Speaker", kSpeakerX);
    SceneObject& truss = style.root.createChild("Truss");
    part(truss, "Bar", BuiltInShape::Quad, {0, kTrussY, 0.3f}, {2 * kFloorHalfWidth, 0.14f, 1},
         kTruss);
    addLamp(style.root, "Low Lamp", -2.9f, 125, kAmber);
    addLamp(style.root, "Mid Lamp", 0, 1000, kWarmWhite);
    addLamp(style.root, "High Lamp", 2.9f, 6300, kSteelBlue);
    addBodies(style.root);
    makeFrequencyAxis(style.canvas, addNotes(style), kAxisY, kPixelsPerUnit);
    finishAnalyzerStyle(scene, style);
}

}  // namespace stagehand
