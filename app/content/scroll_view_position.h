// Puts a scroll view back where the reader last had one: every screen with this component opens
// at the remembered position, which the screen stores whenever its scroll view moves. Positions
// are normalised (0..1; horizontally 0 at the left, vertically 0 at the bottom, so (1, 1) shows
// the top). Main thread only. The remembered position is process-wide and lives for the run; the
// scroll view belongs to the scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand {

class ScrollViewPosition : public Component {
    STAGEHAND_COMPONENT(ScrollViewPosition)

  public:
    Ref<SceneObject> scrollView;  // the object with the scroll view to restore
    Ref<ScrollView> scrollRect;   // taken from scrollView at start
    float h = 0;
    float v = 0;

    // The remembered position, shared by every screen, (1, 1) at the start of a run.
    static inline Vec2 savedPositions{1, 1};

    // Turns the screen upright and moves the scroll view to the remembered position.
    void onStart() override;

    float Horz() const { return h; }
    void setHorz(float value);
    float Vert() const { return v; }
    void setVert(float value);
    // Remembers a position (horizontal, vertical) for the next screen that opens.
    void SavePositions(Vec2 values) { savedPositions = values; }
};

}  // namespace stagehand
