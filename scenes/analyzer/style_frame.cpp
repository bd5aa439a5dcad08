// The frame of an analyzer style; see style_frame.h.
#include "scenes/analyzer/style_frame.h"

#include <vector>

#include "app/look/theme.h"
#include "app/spectrum/level.h"
#include "app/spectrum/spectrum_filter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

AnalyzerStyle makeAnalyzerStyle(Scene& scene, const std::string& title) {
    SceneObject& root = scene.createRoot("Style");
    SceneObject& templates = scene.createRoot("Templates");
    templates.setActive(false);
    SceneObject& canvas = makeCanvas(scene, "Style Canvas");
    TextLabel& caption = makeLabel(canvas, "Style Title", title, 40);
    caption.color = theme::kDimText;
    caption.alignment = TextAlignment::Middle;
    // Just under the base's reading (below the header), on any screen height.
    caption.object().find<UiRect>()->place({0.5f, 1}, {0.5f, 1}, {0, -kStyleCaptionTop}, {800, 60});
    return {root, templates, canvas};
}

void finishAnalyzerStyle(Scene& scene, const AnalyzerStyle& style) {
    SpectrumFilter* filter = scene.world().findComponent<SpectrumFilter>();
    if (!filter) {
        log::warning("Analyzer style \"" + scene.name() + "\": no spectrum filter to read");
        return;
    }
    std::vector<Level*> levels;
    style.root.collectInChildren(levels, true);
    for (Level* level : levels) level->spectrumFilter = Ref<SpectrumFilter>(filter);
}

}  // namespace stagehand
