// Screen fades on an opacity group: FadeInCanvas makes the screen transparent when created and
// fades it in at start; FadeOutCanvas runs a fade on request (FadeOut), for a screen being left:
// the opacity goes from 1 down to 0. Main thread only; the tweens end with their component.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/opacity_group.h"

namespace stagehand {

class FadeInCanvas : public Component {
    STAGEHAND_COMPONENT(FadeInCanvas)
  public:
    float fadeDelay = 0.25f;
    float fadeTime = 0.5f;
    Ref<OpacityGroup> canvasGroup;  // taken from the component's own object when created

    void onCreated() override;
    void onStart() override;
    void UpdateCanvasAlpha(float val);
};

class FadeOutCanvas : public Component {
    STAGEHAND_COMPONENT(FadeOutCanvas)
  public:
    float fadeTime = 0.5f;
    float fadeDelay = 0.25f;
    Ref<OpacityGroup> canvasGroup;

    void onCreated() override;
    // Fades the group out: opacity 1 - v while the tween's value v runs from 0 to 1.
    void FadeOut();
    void UpdateCanvasAlpha(float val);
};

}  // namespace stagehand
