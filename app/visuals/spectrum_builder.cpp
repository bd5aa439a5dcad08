// The spectrum builder: layouts, spacing, template copies, level set-up, shared drivers and the
// vector shape's render hook. Main thread.
#include "app/visuals/spectrum_builder.h"

#include <cmath>
#include <string>

#include "app/spectrum/color_driver.h"
#include "app/spectrum/level.h"
#include "app/spectrum/property_driver.h"
#include "app/visuals/vector_shape.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/image.h"
#include "engine/render/material.h"

namespace stagehand {
namespace {

// 180 / pi. BuildVectorCircle works out its angles in radians for cos and sin, while aboutForward
// takes degrees.
constexpr float kRadiansToDegrees = 57.29578f;

std::string levelName(int counter) {
    return "Level" + std::to_string(counter);
}

// Offset that centres `count` cells of `spacing` on the origin.
float centring(float spacing, int count) {
    // Half the distance between the first and the last centre: 5 cells of spacing 2 give 5 - 1 =
    // 4, so the centres run from -4 to 4.
    return spacing * static_cast<float>(count) / 2 - spacing / 2;
}

// Callers pass the last index as `count` when both ends of the axis should be reached: for 7
// columns, index 3 gives 3 / 6 = 0.5 and index 6 gives 1. `count` must not be zero.
float fraction(int index, int count) {
    return static_cast<float>(index) / static_cast<float>(count);
}

Quat aboutForward(float degrees) {
    return Quat::fromAxisAngle(Vec3::forward(), degrees);
}

// Keeps the component order, which is what AttachSharedDriver pairs the two lists by.
void drivers(const SceneObject& object, std::vector<PropertyDriver*>& out) {
    out.clear();
    for (const auto& component : object.components())
        if (auto* driver = dynamic_cast<PropertyDriver*>(component.get())) out.push_back(driver);
}

}  // namespace

// ---- Spacing ----

float SpectrumBuilder::CalcColumnSpacing() const {
    return spacingAlong(levelSize.x, levelSpacing.x, layoutSize.x, numColumns);
}

float SpectrumBuilder::CalcRowSpacing() const {
    return spacingAlong(levelSize.y, levelSpacing.y, layoutSize.y, numRows);
}

float SpectrumBuilder::spacingAlong(float size, float gap, float layout, int count) const {
    switch (spacingMode) {
        case SpacingMode::Spaced:
            return size + gap;
        case SpacingMode::Divided:
            // `count` centres have count - 1 gaps between them. With `fit` the outer edges of the
            // end levels, not their centres, meet the layout's bounds: layout 10, size 1 and 7
            // columns give 9 / 6 = 1.5, and the centres span 9 plus half a level at each end. A
            // count of 1 would divide by zero, which canBuild refuses beforehand.
            return (fit ? layout - size : layout) / static_cast<float>(count - 1);
    }
    return 0;
}

float SpectrumBuilder::circleRadius(float spacing, int slots) const {
    const float base = spacingMode == SpacingMode::Spaced
                           ? spacing * static_cast<float>(slots) / kPi
                           : layoutSize.x;
    float r = base / 2;
    if (fit && spacingMode == SpacingMode::Divided) r -= levelSize.y / 2;
    return r;
}

// ---- Checks ----

bool SpectrumBuilder::canBuild(ShapeMode layout, bool vector) const {
    // Rectangle and SegmentedLevels have no vector form, so they need templates in Vector mode
    // too.
    const bool objects =
        !vector || layout == ShapeMode::Rectangle || layout == ShapeMode::SegmentedLevels;
    if (objects && levelInstanceList.empty()) {
        log::info(
            "Spectrum builder: a layout of template copies has no templates; nothing is "
            "built",
            &object());
        return false;
    }
    int columns = numColumns, rows = numRows;
    bool needsRows = layout == ShapeMode::SegmentedLevels;
    // A missing mask passes here because BuildObjectRectangle tests for it itself.
    if (layout == ShapeMode::Rectangle) {
        // The mask sets the grid; only evenly divided spacing divides by it.
        if (!texture || spacingMode != SpacingMode::Divided) return true;
        columns = texture->width();
        rows = texture->height();
        needsRows = true;
    }
    // This applies in Spaced mode as well: the line and the circle of copies divide by columns - 1
    // for the frequency position, and segmented levels divide by rows - 1 for the threshold,
    // whatever the spacing.
    if (columns < 2 || (needsRows && rows < 2)) {
        log::warning("Spectrum builder: a layout needs at least 2 columns" +
                         std::string(needsRows ? " and 2 rows" : "") + " (it has " +
                         std::to_string(columns) + " x " + std::to_string(rows) +
                         "); the children are left as they are",
                     &object());
        return false;
    }
    return true;
}

// ---- Building ----

void SpectrumBuilder::Build() {
    // An empty list takes the single template as its one entry. A null first entry ends the build
    // before anything is deleted; null entries further on are left to copyTemplateFor.
    if (segmentMode == SegmentMode::Object) {
        if (levelInstanceList.empty()) levelInstanceList.push_back(levelInstance);
        if (!levelInstanceList.front()) return;
    }
    const bool vector = segmentMode == SegmentMode::Vector;
    // Must come before DeleteLevels, or a refused layout would lose the children it is meant to
    // keep. The layout methods repeat the check because they can also be called alone.
    if (!canBuild(shape, vector)) return;
    DeleteLevels();
    switch (shape) {
        case ShapeMode::Line:
            vector ? BuildVectorLine() : BuildObjectLine();
            break;
        case ShapeMode::Circle:
            vector ? BuildVectorCircle() : BuildObjectCircle();
            break;
        case ShapeMode::Rectangle:
            BuildObjectRectangle();
            break;
        case ShapeMode::SegmentedLevels:
            BuildObjectSegmentedLevels();
            break;
    }
}

// Uses destroyNow because the loop waits for childCount to fall, and because the levels built next
// must not share the parent with the old ones.
void SpectrumBuilder::DeleteLevels() {
    SceneObject& self = object();
    while (self.childCount() > 0) world().destroyNow(self.child(self.childCount() - 1));
}

// Copies whatever levelInstance refers to, which copyTemplateFor has just set. Resetting the local
// transform keeps the template's own placement out of the layout.
SceneObject& SpectrumBuilder::copyLevelInstance() {
    SceneObject& copy = world().copyTree(*levelInstance, &object(), false);
    copy.setLocalPosition({0, 0, 0});
    copy.setLocalScale({1, 1, 1});
    copy.setLocalRotation(Quat::identity());
    return copy;
}

SceneObject* SpectrumBuilder::copyTemplateFor(int k) {
    const auto entries = static_cast<int>(levelInstanceList.size());
    // Templates are used in turn: with 3 entries, counter 4 takes entry 1. The list must not be
    // empty, which canBuild ensures.
    const Ref<SceneObject>& entry = levelInstanceList[static_cast<std::size_t>(k % entries)];
    if (!entry) return nullptr;
    // placeLevel reads levelInstance to attach the copy to the drivers of its own template, so a
    // copy has to be placed before the next one is made. After a build the field holds the last
    // template used.
    levelInstance = entry;
    SceneObject& copy = copyLevelInstance();
    copy.setName(levelName(k));
    return &copy;
}

void SpectrumBuilder::placeLevel(SceneObject& copy, Vec3 position, float linearizedFrequency,
                                 float normalizedLevel) {
    copy.setLocalPosition(position);
    copy.setLocalScale(levelSize);
    SetLevelInfo(copy, levelInstance.get(), linearizedFrequency, normalizedLevel);
}

void SpectrumBuilder::BuildObjectLine() {
    if (!canBuild(ShapeMode::Line, false)) return;
    const float s = CalcColumnSpacing();
    const int n = numColumns;
    // With the default sizes the spacing is 1.1 and 7 columns run from -3.3 to 3.3. An empty
    // template entry leaves a gap at its column; the others do not move up.
    for (int i = 0; i < n; ++i)
        if (SceneObject* copy = copyTemplateFor(i))
            placeLevel(*copy, {s * static_cast<float>(i) - centring(s, n), 0, 0},
                       fraction(i, n - 1), 0);
}

void SpectrumBuilder::BuildObjectCircle() {
    if (!canBuild(ShapeMode::Circle, false)) return;
    const int n = numColumns;
    const float r = circleRadius(CalcColumnSpacing(), n);
    // Makes one copy fewer than numColumns, since the last column would land on the first after a
    // full turn. With 7 columns there are 6 copies 60 degrees apart, at frequency positions 0 to
    // 5/6.
    for (int i = 0; i < n - 1; ++i) {
        SceneObject* copy = copyTemplateFor(i);
        if (!copy) continue;
        const Quat rotation =
            aboutForward(-(360.0f / static_cast<float>(n - 1)) * static_cast<float>(i));
        // placeLevel sets position and scale but not rotation, so the turn is applied here. The
        // position is up turned by the same rotation, which makes each copy's own up point away
        // from the centre.
        copy->setLocalRotation(rotation);
        placeLevel(*copy, rotation.rotate(Vec3::up()) * r, fraction(i, n - 1), 0);
    }
}

void SpectrumBuilder::BuildObjectRectangle() {
    if (!texture) {
        log::info("Missing texture", &object());
        return;
    }
    if (!canBuild(ShapeMode::Rectangle, false)) return;
    const int w = texture->width(), h = texture->height();
    // The spacing methods read these fields, so they have to take the mask's size before the two
    // calls below. They keep that size after the build.
    numColumns = w;
    numRows = h;
    const float sx = CalcColumnSpacing(), sy = CalcRowSpacing();
    int k = 0;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const Color pixel = texture->pixel(x, y);
            // A fully transparent pixel leaves its cell empty and does not advance `k`, so it uses
            // up neither a name nor a turn of the templates.
            if (pixel.a == 0) continue;
            SceneObject* copy = copyTemplateFor(k);
            if (!copy) continue;
            // The pixel's red value is the frequency position, so the mask's shading chooses what
            // each cell responds to.
            placeLevel(*copy,
                       {sx * static_cast<float>(x) - centring(sx, w),
                        sy * static_cast<float>(y) - centring(sy, h), 0},
                       pixel.r, 0);
            ++k;
        }
}

void SpectrumBuilder::BuildObjectSegmentedLevels() {
    if (!canBuild(ShapeMode::SegmentedLevels, false)) return;
    const int c = numColumns, rows = numRows;
    const float sx = CalcColumnSpacing(), sy = CalcRowSpacing();
    // Thresholds start one step up instead of at zero: with 5 rows the step is 0.25, the bottom
    // row gets 0.25 and the next 0.5.
    const float h = 1.0f / static_cast<float>(rows - 1);
    int k = 0;
    for (int i = 0; i < c; ++i)
        for (int j = 0; j < rows; ++j, ++k)
            if (SceneObject* copy = copyTemplateFor(k))
                placeLevel(*copy,
                           {sx * static_cast<float>(i) - centring(sx, c),
                            sy * static_cast<float>(j) - centring(sy, rows), 0},
                           fraction(i, c - 1), h + h * static_cast<float>(j));
}

// There is no template here, hence the null shared driver; VectorShape::make gives the level its
// colour driver later.
SceneObject& SpectrumBuilder::createVectorLevel(int i, Vec3 position, float rotationDegrees,
                                                float linearizedFrequency) {
    SceneObject& level = world().createObject(levelName(i), &object());
    level.setLocalPosition(position);
    level.setLocalRotation(aboutForward(rotationDegrees));
    level.setLocalScale(levelSize);
    level.add<Level>();
    SetLevelInfo(level, nullptr, linearizedFrequency, 0.0f);
    return level;
}

void SpectrumBuilder::BuildVectorLine() {
    if (!canBuild(ShapeMode::Line, true)) return;
    const float s = CalcColumnSpacing();
    const int n = numColumns;
    for (int i = 0; i < n; ++i)
        createVectorLevel(i, {s * static_cast<float>(i) - s * static_cast<float>(n - 1) / 2, 0, 0},
                          0, fraction(i, n - 1));
    // Has to follow the loop, because the shape takes its elements from the children present at
    // this moment, including any that were there before.
    vectorShape = VectorShape::make(colorDriver.get(), object(), true);
}

void SpectrumBuilder::BuildVectorCircle() {
    if (!canBuild(ShapeMode::Circle, true)) return;
    const int n = numColumns;
    const float r = circleRadius(CalcColumnSpacing(), n + 1);
    const float a = 2 * kPi / static_cast<float>(n);
    // Runs to `n` inclusive, so the last level lies on the first and the ring covers the whole
    // axis: 4 columns give 0, 90, 180, 270 and 360 degrees at positions 1, 0.75, 0.5, 0.25 and 0.
    // Frequencies fall as the angle grows, matching BuildObjectCircle, where they rise over
    // negative angles.
    for (int i = 0; i <= n; ++i) {
        const float angle = a * static_cast<float>(i);
        createVectorLevel(i, {r * std::cos(angle + kPi / 2), r * std::sin(angle + kPi / 2), 0},
                          angle * kRadiansToDegrees, fraction(n - i, n));
    }
    vectorShape = VectorShape::make(colorDriver.get(), object(), false);
}

// ---- Levels and shared drivers ----

void SpectrumBuilder::SetLevelInfo(SceneObject& levelObject, SceneObject* sharedDriver,
                                   float linearizedFrequency, float normalizedLevel) {
    // A Level that came with the copied template is reused and its settings are overwritten by the
    // builder's.
    Level* level = levelObject.find<Level>();
    if (!level) level = &levelObject.add<Level>();
    level->Set(linearizedFrequency, normalizedLevel, frequencyLower, frequencyUpper,
               transformRepeat, clamp, transformAlternate, transformReverse, transformFlipLevel);
    if (shareDriver && sharedDriver) AttachSharedDriver(levelObject, *sharedDriver);
}

void SpectrumBuilder::SetLevelInfo(SceneObject& levelObject, SceneObject* sharedDriver,
                                   int arraySize, int index) {
    SetLevelInfo(levelObject, sharedDriver, arraySize, index, 0.0f);
}

void SpectrumBuilder::SetLevelInfo(SceneObject& levelObject, SceneObject* sharedDriver,
                                   int arraySize, int index, float normalizedLevel) {
    // A single entry sits at the start of the axis rather than at 0 / 0.
    const float position = arraySize > 1 ? fraction(index, arraySize - 1) : 0.0f;
    SetLevelInfo(levelObject, sharedDriver, position, normalizedLevel);
}

void SpectrumBuilder::AttachSharedDriver(SceneObject& levelObject, SceneObject& sharedObject) {
    std::vector<PropertyDriver*> own, shared;
    drivers(levelObject, own);
    drivers(sharedObject, shared);
    // Pairs by position alone and stops at the shorter list; surplus drivers keep the sharedDriver
    // they had. Types are not compared, so both objects need their drivers in the same order.
    for (std::size_t i = 0; i < shared.size() && i < own.size(); ++i)
        own[i]->sharedDriver = Ref<PropertyDriver>(shared[i]);
    for (std::size_t c = 0; c < levelObject.childCount(); ++c) {
        SceneObject& child = levelObject.child(c);
        // A child without a namesake is skipped together with everything below it.
        if (SceneObject* match = sharedObject.findChild(child.name()))
            AttachSharedDriver(child, *match);
    }
}

// ---- Lifecycle ----

void SpectrumBuilder::onCreated() {
    if (segmentMode == SegmentMode::Object && levelInstanceList.empty())
        levelInstanceList.push_back(levelInstance);
}

void SpectrumBuilder::onStart() {
    // Dropping the shape makes onCameraDrawn build a new one from the children present at run
    // time.
    vectorShape.reset();
}

void SpectrumBuilder::onCameraDrawn(Camera&) {
    if (segmentMode != SegmentMode::Vector) return;
    const bool line = shape == ShapeMode::Line;
    if (!line && shape != ShapeMode::Circle) return;
    // The call that makes the shape does not draw it. Its elements start white on black until the
    // children's VertexElementColor::onFrame passes on their colours.
    if (!vectorShape) {
        vectorShape = VectorShape::make(colorDriver.get(), object(), line);
        return;
    }
    if (vectorMaterial)
        vectorShape->Draw(object(), levelSize.y, travel, line, vectorAnchored,
                          vectorAnchoredDiameter, vectorMaterial.get());
}

}  // namespace stagehand
