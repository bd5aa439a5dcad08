// Screen fades.
#include "app/navigation/fade_canvas.h"

#include "engine/core/scene_object.h"
#include "engine/ui/tween/value_tween.h"

namespace stagehand {

void FadeInCanvas::onCreated() {
    canvasGroup = object().find<OpacityGroup>();
    if (OpacityGroup* g = canvasGroup.get()) g->opacity = 0;
}

void FadeInCanvas::onStart() {
    if (!canvasGroup) return;
    startTween(
        *this, 0, 1, fadeTime,
        [self = Ref<FadeInCanvas>(this)](float v) {
            if (FadeInCanvas* f = self.get()) f->UpdateCanvasAlpha(v);
        },
        fadeDelay);
}

void FadeInCanvas::UpdateCanvasAlpha(float val) {
    if (OpacityGroup* g = canvasGroup.get()) g->opacity = val;
}

void FadeOutCanvas::onCreated() {
    canvasGroup = object().find<OpacityGroup>();
}

void FadeOutCanvas::FadeOut() {
    if (!canvasGroup) return;
    startTween(
        *this, 0, 1, fadeTime,
        [self = Ref<FadeOutCanvas>(this)](float v) {
            if (FadeOutCanvas* f = self.get()) f->UpdateCanvasAlpha(1.0f - v);
        },
        fadeDelay);
}

void FadeOutCanvas::UpdateCanvasAlpha(float val) {
    if (OpacityGroup* g = canvasGroup.get()) g->opacity = val;
}

}  // namespace stagehand
