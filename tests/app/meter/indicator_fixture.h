// Test fixture of the indicator bars: a bar template, and a scene with a row of bars built from
// it by an IndicatorSetup beside its AudioSpectrum. Main thread only.
#pragma once

#include "app/meter/audio_spectrum.h"
#include "app/meter/indicator_color.h"
#include "app/meter/indicator_element.h"
#include "app/meter/indicator_setup.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "world_fixture.h"

namespace stagehand::testing {

class IndicatorTest : public WorldTest {
  protected:
    // A bar template under an inactive holder, as scenes keep them.
    SceneObject& barTemplate(bool withElement = true) {
        SceneObject& holder = world.createObject("Templates");
        holder.setActive(false);
        SceneObject& bar = world.createObject("Bar", &holder);
        if (withElement) bar.add<IndicatorElement>();
        return bar;
    }
    // A scene with the analyzer and its setup on one object, built as a screen builds it (the
    // analyzer's buffers are made once the tree exists); sensibility 0 holds the means at what
    // a test writes.
    // UI bars (`uiBars`) also have a rectangle, an image and an IndicatorColor.
    IndicatorSetup& makeRow(BandType bands, bool uiBars = false) {
        loadNow("Bars", [bands, uiBars](Scene& scene) {
            SceneObject& holder = scene.createRoot("Templates");
            holder.setActive(false);
            SceneObject& bar = holder.world().createObject("Bar", &holder);
            bar.add<IndicatorElement>();
            if (uiBars) {
                bar.add<UiRect>();
                bar.add<UiImage>();
                bar.add<IndicatorColor>().fullHeight = 100;
            }
            SceneObject& row = scene.createRoot("Row");
            AudioSpectrum& a = row.add<AudioSpectrum>();
            a.bandType = bands;
            a.sensibility = 0;
            row.add<IndicatorSetup>().elementPrefab = &bar;
        });
        return *world.findComponent<IndicatorSetup>();
    }
};

}  // namespace stagehand::testing
