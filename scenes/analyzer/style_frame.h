// What every analyzer style scene shares: its root (the layout), an inactive holder for its
// templates, a canvas with the style's caption, and the world-to-canvas scale of the screen.
// Styles are loaded above the base scene, so the base's spectrum filter is not among their
// levels' ancestors: finishAnalyzerStyle points every level under the root at it once built.
// Main thread only; the scene owns what is made.
#pragma once

#include <string>

#include "app/spectrum/event_driver.h"
#include "engine/core/handle.h"
#include "engine/core/scene.h"

namespace stagehand {

inline constexpr float kViewHalfHeight = 10;  // world units; the canvas is 1920 px tall
inline constexpr float kPixelsPerUnit = 1920 / (2 * kViewHalfHeight);
inline constexpr float kAxisY = -3.9f;  // world height of the frequency axis under row styles
// Canvas units from the top of the screen to a style's caption: below the header and the reading.
inline constexpr float kStyleCaptionTop = 350;

struct AnalyzerStyle {
    SceneObject& root;
    SceneObject& templates;
    SceneObject& canvas;
};

AnalyzerStyle makeAnalyzerStyle(Scene& scene, const std::string& title);
// Links every level under the style's root to the world's spectrum filter (logged when none).
void finishAnalyzerStyle(Scene& scene, const AnalyzerStyle& style);

// Makes `driver` hand its level, every frame it runs, to `handler`'s OnLevel (a level effect).
// The link is a Ref, so copies of a template call their own copy of the handler.
template <class Handler>
EventDriver& callOnLevel(EventDriver& driver, Handler& handler) {
    driver.onLevel.addListener([ref = Ref<Handler>(&handler)](PropertyDriver& d) {
        if (Handler* h = ref.get()) h->OnLevel(d);
    });
    return driver;
}

}  // namespace stagehand
