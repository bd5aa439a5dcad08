// The per-element state of a spectrum visual (a bar, a segment, a vertex): where on the frequency
// axis it sits, the threshold at which it lights up, and, stepped once per frame after every
// per-frame update, a falling level (the peak of the filtered level, sinking at the filter's fall
// speed), a gate (falling level at or above the threshold) and a beat flag (one frame per beat).
// Drivers and shapes read it; so they act on the previous frame's state.
//
// A missing filter is looked for on the own object and then each ancestor, every frame until
// found. Main thread only.
#pragma once

#include "app/spectrum/serializeable_object.h"
#include "app/spectrum/spectrum_filter.h"
#include "engine/core/handle.h"

namespace stagehand {

class Level : public SerializeableObject {
    STAGEHAND_COMPONENT(Level)

  public:
    Ref<SpectrumFilter> spectrumFilter;
    float linearizedFrequency = 0;  // position on the frequency axis, 0 ... 1
    bool inheritable = true;        // drivers on descendants may adopt this level

    // Beat detector state.
    float levelPrev = 0;      // the previous frame's filtered level
    float levelDir = -1;      // direction of the latest change, +1 or -1
    float levelDirPrev = -1;  // the direction before that
    bool changedDir = true;   // armed: the level has turned and no beat fired since
    float levelDatum = 0;     // reference level of the beat test

    float normalizedLevel() const { return _normalizedLevel; }  // the threshold
    float levelBeat() const { return _levelBeat; }              // filtered level at the last beat
    // The falling level while the gate is open, else 0.
    float fallingLevel() const { return _fallingLevel * _levelScalar; }
    float levelScalar() const { return _levelScalar; }  // the gate, 0 or 1
    float beatScalar() const { return _beatScalar; }    // 1 in a beat's frame, else 0

    // Places the element: its row position through the layout switches onto the band
    // [lowerFrequency, upperFrequency] of the axis, and its threshold (flipped: 1 - it).
    void Set(float linearizedFrequency, float normalizedLevel, float lowerFrequency,
             float upperFrequency, float repeat, bool clamp, bool alternate, bool reverse,
             bool flipLevel);

    // Finds a missing filter; true when one is set.
    bool InheritDependencies();
    // One frame's step over `seconds`; onAfterFrame runs it with the frame's duration.
    void step(float seconds);

    void onAfterFrame() override;

  private:
    float _normalizedLevel = 0;
    float _levelBeat = 0;
    float _fallingLevel = 0;
    float _levelScalar = 1;
    float _beatScalar = 1;
};

}  // namespace stagehand
