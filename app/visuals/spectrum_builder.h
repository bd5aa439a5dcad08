// Lays out level objects as children of its own object: a row, a circle, a rectangle from an
// image mask or a grid of segmented columns of template copies (Object mode), or a row or ring
// of bare level objects joined into one vector shape that it draws after each camera (Vector
// mode). Each level object's Level is placed on the frequency axis and given its threshold;
// copies can borrow their drivers' settings from the template's drivers.
//
// Build() is an authoring step: a scene's build function calls it, and the children it makes
// stand for the scene's saved children. At run time the builder only makes its vector shape
// from the children it finds (at the first render after start) and draws it (from the second).
// Main thread only. The builder owns its vector shape; the children belong to its object.
#pragma once

#include <memory>
#include <vector>

#include "app/signal/frequency_types.h"
#include "app/spectrum/serializeable_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace stagehand {

class ColorDriver;
class Image;
class Material;
class SceneObject;
class VectorShape;

enum class ShapeMode : int { Line = 0, Circle = 1, Rectangle = 2, SegmentedLevels = 3 };
enum class SegmentMode : int { Object = 0, Vector = 1 };
enum class SpacingMode : int { Spaced = 0, Divided = 1 };
// Declared for the scene's settings; the vector form follows from the shape.
enum class VectorShapeMode : int { Line = 0, Circle = 1 };

class SpectrumBuilder : public SerializeableObject {
    STAGEHAND_COMPONENT(SpectrumBuilder)

  public:
    ShapeMode shape = ShapeMode::Line;
    SegmentMode segmentMode = SegmentMode::Object;
    int numColumns = 7;
    int numRows = 10;
    std::shared_ptr<const Image> texture;
    SpacingMode spacingMode = SpacingMode::Spaced;
    bool fit = false;
    Ref<SceneObject> levelInstance;
    std::vector<Ref<SceneObject>> levelInstanceList;
    bool shareDriver = true;
    Vec2 layoutSize{10, 10};
    Vec3 levelSize{1, 1, 1};
    Vec2 levelSpacing{0.1f, 0.1f};
    float travel = 1;
    FrequencyRangeOption frequencyRangeOption = FrequencyRangeOption::FullRange;
    float frequencyLower = 20;
    float frequencyUpper = 20000;
    float transformRepeat = 1;
    bool transformAlternate = false;
    bool transformReverse = false;
    bool transformFlipLevel = false;
    bool clamp = false;
    std::shared_ptr<VectorShape> vectorShape;  // run-time state, cleared at start
    bool vectorAnchored = false;
    float vectorAnchoredDiameter = 0;
    bool closeCurve = false;
    Ref<ColorDriver> colorDriver;
    std::shared_ptr<const Material> vectorMaterial;
    bool autoBuild = false;

    // Deletes the children and builds the layout of shape and segmentMode. A layout that would
    // divide by a single column or row is refused with a log line and the children are kept.
    void Build();
    // Destroys every child at once, last to first.
    void DeleteLevels();
    float CalcColumnSpacing() const;
    float CalcRowSpacing() const;

    // The layouts; called alone, they add to the children that are there.
    void BuildObjectLine();
    void BuildObjectCircle();
    void BuildObjectRectangle();
    void BuildObjectSegmentedLevels();
    void BuildVectorLine();
    void BuildVectorCircle();

    // Gives the object's Level (added when missing) its frequency position and threshold, and
    // attaches the shared object's drivers when shareDriver is on.
    void SetLevelInfo(SceneObject& levelObject, SceneObject* sharedDriver,
                      float linearizedFrequency, float normalizedLevel);
    // Position index / (arraySize - 1); threshold 0 or the one given.
    void SetLevelInfo(SceneObject& levelObject, SceneObject* sharedDriver, int arraySize,
                      int index);
    void SetLevelInfo(SceneObject& levelObject, SceneObject* sharedDriver, int arraySize, int index,
                      float normalizedLevel);
    // Points the drivers of levelObject and of its children (paired by name) at those of
    // sharedObject, in component order.
    static void AttachSharedDriver(SceneObject& levelObject, SceneObject& sharedObject);

    void onCreated() override;
    void onStart() override;
    void onCameraDrawn(Camera& camera) override;

  private:
    // The template for object counter k, copied, named and scaled; null for an empty entry.
    SceneObject* copyTemplateFor(int k);
    SceneObject& copyLevelInstance();
    // Placed, with its level set up from the template in use.
    void placeLevel(SceneObject& copy, Vec3 position, float linearizedFrequency,
                    float normalizedLevel);
    SceneObject& createVectorLevel(int i, Vec3 position, float rotationDegrees,
                                   float linearizedFrequency);
    // False (and a log line) when a layout of copies has no templates, or when the layout
    // would divide by a single column or row.
    bool canBuild(ShapeMode layout, bool vector) const;
    // The distance between neighbours along one axis, by the spacing mode.
    float spacingAlong(float size, float gap, float layout, int count) const;
    // The radius of a circle whose spaced circumference spans `slots` neighbours.
    float circleRadius(float spacing, int slots) const;
};

}  // namespace stagehand
