// The sound character screen's band set switch; see band_set_switch.h.
#include "app/meter/band_set_switch.h"

#include <cstdio>
#include <vector>

#include "app/look/theme.h"
#include "app/meter/indicator_peak.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {

std::string BandSetSwitch::centreLabel(float hertz) {
    char text[32];
    if (hertz >= 1000)
        std::snprintf(text, sizeof text, "%gk", double(hertz) / 1000);
    else
        std::snprintf(text, sizeof text, "%g", double(hertz));
    return text;
}

void BandSetSwitch::select(std::int32_t set) {
    AudioSpectrum* spectrum = analyzer.get();
    IndicatorSetup* setup = bars.get();
    if (set < 0 || set >= kBandTypeCount) {
        log::warning("SoundCharacter: unknown band set " + std::to_string(set) +
                         "; the bars stay as they are",
                     &object());
        return;
    }
    if (!spectrum || !setup) {
        log::warning("SoundCharacter: no analyzer or bar row; nothing to switch", &object());
        return;
    }
    spectrum->setBandType(BandType(set));
    // The old bars and markers go at the end of the frame (idle until then); the new ones are
    // made now.
    std::vector<SceneObject*> old;
    for (const auto& child : setup->object().children()) old.push_back(child.get());
    for (SceneObject* o : old) {
        o->setActive(false);
        world().destroy(*o);
    }
    if (SceneObject* l = labels.get()) {
        old.clear();
        for (const auto& child : l->children()) old.push_back(child.get());
        for (SceneObject* o : old) {
            o->setActive(false);
            world().destroy(*o);
        }
    }
    const std::size_t before = setup->object().childCount();
    setup->build();
    // Only the bars made now get names; the old ones are on their way out.
    for (std::size_t i = before; i < setup->object().childCount(); ++i)
        setup->object().child(i).setName(
            "Bar " + centreLabel(AudioSpectrum::centresOf(spectrum->bandType)[i - before]));
    decorated_ = true;
    decorate();
}

void BandSetSwitch::onFrame() {
    if (decorated_) return;
    decorated_ = true;
    if (AudioSpectrum* spectrum = analyzer.get(); spectrum && bars) {
        const std::span<const float> centres = AudioSpectrum::centresOf(spectrum->bandType);
        SceneObject& row = bars->object();
        for (std::size_t i = 0; i < row.childCount() && i < centres.size(); ++i)
            row.child(i).setName("Bar " + centreLabel(centres[i]));
    }
    decorate();
}

void BandSetSwitch::decorate() {
    AudioSpectrum* spectrum = analyzer.get();
    IndicatorSetup* setup = bars.get();
    if (!spectrum || !setup) {
        log::warning("SoundCharacter: no analyzer or bar row; the screen shows no bars", &object());
        return;
    }
    const std::span<const float> centres = AudioSpectrum::centresOf(spectrum->bandType);
    const std::size_t n = centres.size();
    SceneObject& row = setup->object();

    // The row's units: a bar is 3 wide and 3.6 apart, 100 tall at full height.
    const float units = n > 0 ? float(n) * IndicatorSetup::kBarSpacing - 0.6f : 1.0f;
    const float sx = width / units, sy = height / 100;
    row.setLocalScale({sx, sy, 1});
    if (UiRect* r = row.find<UiRect>()) r->size = {units, 100};

    if (SceneObject* marker = peakTemplate.get(); marker && marker->find<IndicatorPeak>()) {
        for (std::size_t i = 0; i < n; ++i) {
            SceneObject& copy = world().copyTree(*marker, &row, false);
            copy.setName("Peak " + centreLabel(centres[i]));
            IndicatorPeak& peak = *copy.find<IndicatorPeak>();
            peak.index = std::int32_t(i);
            peak.analyzer = spectrum;
        }
    } else {
        log::warning("SoundCharacter: no peak marker template; the bars show no peaks", &object());
    }

    if (SceneObject* l = labels.get()) {
        // Many narrow bands: labels turned upright so they do not overlap.
        const bool upright = n > 10;
        for (std::size_t i = 0; i < n; ++i) {
            const float x = (float(i) * IndicatorSetup::kBarSpacing + 1.5f) * sx;
            TextLabel& label = makeLabel(*l, "Label " + centreLabel(centres[i]),
                                         centreLabel(centres[i]), upright ? 26 : 34);
            label.color = theme::kDimText;
            UiRect& r = *label.object().find<UiRect>();
            if (upright) {
                label.alignment = TextAlignment::MiddleRight;
                r.place({0, 1}, {1, 0.5f}, {x, -8}, {110, 32});
                label.object().setLocalRotation(Quat::fromAxisAngle({0, 0, 1}, 90));
            } else {
                label.alignment = TextAlignment::Top;
                r.place({0, 1}, {0.5f, 1}, {x, -8}, {160, 44});
            }
        }
    }

    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (UiImage* b = buttons[i].get())
            b->color = std::int32_t(i) == std::int32_t(spectrum->bandType) ? theme::kAccent
                                                                           : theme::kButton;
}

}  // namespace stagehand
