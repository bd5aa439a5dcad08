// The level's frame step: falling level, gate and beat detector; see level.h.
#include "app/spectrum/level.h"

#include <algorithm>
#include <cmath>

#include "app/signal/frequency.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {
namespace {

// Turns the filtered level at one axis position into a falling peak, a gate and a beat flag that
// lasts one frame. Set places the element; step, run from onAfterFrame, reads the filter and
// updates the state the accessors return. The beat detector arms when the level changes direction
// and fires once the distance from its reference level reaches the filter's sensitivity.
float sign(float x) {
    return x < 0 ? -1.0f : 1.0f;
}

}  // namespace

void Level::Set(float position, float normalized, float lowerFrequency, float upperFrequency,
                float repeat, bool clamp, bool alternate, bool reverse, bool flipLevel) {
    linearizedFrequency = Frequency::RemapLinearFrequency(
        Frequency::TransformLinearFrequency(position, repeat, clamp, alternate, reverse),
        lowerFrequency, upperFrequency);
    _normalizedLevel = flipLevel ? 1.0f - normalized : normalized;
}

bool Level::InheritDependencies() {
    if (!spectrumFilter) spectrumFilter = object().findInParents<SpectrumFilter>();
    return bool(spectrumFilter);
}

void Level::onAfterFrame() {
    step(world().clock().frameSeconds);
}

void Level::step(float seconds) {
    if (!InheritDependencies()) return;
    const SpectrumFilter& filter = *spectrumFilter;
    _beatScalar = 0;
    float a = filter.GetLevel(linearizedFrequency);
    // A level that is not finite (a broken spectrum) counts as silence for this frame only.
    if (!std::isfinite(a)) a = 0;

    bool test = changedDir;
    // An unchanged level is skipped because sign(0) is +1, so a flat stretch after a fall would
    // otherwise count as a turn.
    if (!changedDir && a != levelPrev) {
        levelDirPrev = levelDir;
        levelDir = sign(a - levelPrev);
        if (levelDir != levelDirPrev) {
            // The level turned: arm, with the turning point as the reference.
            changedDir = true;
            levelDatum = levelPrev;
            test = true;
        }
    }
    if (test) {
        const float d = a - levelDatum;
        bool beat = false;
        switch (filter.beatTrigger) {
            case BeatTrigger::Ascend:
                // The reference follows the lowest level since arming. With sensitivity 0.25 and a
                // reference of 0.5, a level of 0.25 lowers the reference, and a return to 0.5
                // gives d = 0.25 and fires.
                levelDatum = std::min(levelDatum, a);
                beat = d >= filter.beatSensitivity;
                break;
            case BeatTrigger::Descend:
                levelDatum = std::max(levelDatum, a);
                beat = d <= -filter.beatSensitivity;
                break;
            case BeatTrigger::AscendAndDescend:
                beat = std::abs(d) >= filter.beatSensitivity;
                break;
        }
        if (beat) {
            _beatScalar = 1;
            changedDir = false;
            _levelBeat = a;
            // The beat's direction becomes the current one, so the detector arms again only when
            // the level moves against it.
            levelDir = sign(d);
        }
    }

    // A rise is taken at once and a fall is linear: at fall speed 0.5, a step of 0.1 s lowers the
    // peak by 0.05, but not below a.
    const float f = std::max(a, _fallingLevel - seconds * filter.fallSpeed);
    _fallingLevel = f;
    levelPrev = a;
    _levelScalar = f >= _normalizedLevel ? 1.0f : 0.0f;
}

}  // namespace stagehand
