// Puts a scroll view back where the reader last had it: a screen with this component opens at the
// position remembered for the text or list it shows (the navigation record's url), which the
// screen stores whenever its scroll view moves; one not seen yet opens at the top. Positions
// are normalised (0..1; horizontally 0 at the left, vertically 0 at the bottom, so (1, 1) shows
// the top). Main thread only. The remembered position is process-wide and lives for the run; the
// scroll view belongs to the scene.
#pragma once

#include <map>
#include <string>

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

    // Where a screen opens when nothing is remembered for its text: (1, 1), the top.
    static inline Vec2 savedPositions{1, 1};
    // The positions remembered this run, by the url of the text or list shown.
    static inline std::map<std::string, Vec2> positionsByText;

    // Turns the screen upright and moves the scroll view to the remembered position.
    void onStart() override;

    float Horz() const { return h; }
    void setHorz(float value);
    float Vert() const { return v; }
    void setVert(float value);
    // Remembers a position (horizontal, vertical) for the text this screen shows.
    void SavePositions(Vec2 values);
};

}  // namespace stagehand
