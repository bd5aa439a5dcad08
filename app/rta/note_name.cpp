/*
 * Turns a frequency into a fractional MIDI number, rounds it to the nearest note and keeps the
 * remainder as cents; the cursor text joins these to the printed frequency.
 */
#include "app/rta/note_name.h"

#include <cmath>

#include "app/rta/rta_bands.h"

namespace stagehand::rta {

NearestNote nearestNote(double hz) {
    static constexpr const char* kNames[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                             "F#", "G",  "G#", "A",  "A#", "B"};
    // Written as a negation so that NaN is caught too.
    if (!(hz > 0) || !std::isfinite(hz)) return {69, 0, "A4"};
    const double semitones = 69 + 12 * std::log2(hz / 440.0);
    const double nearest = std::round(semitones);
    NearestNote note;
    note.midi = int(nearest);
    note.cents = int(std::lround(100 * (semitones - nearest)));
    // C++ keeps the sign in %, so notes below 0 are wrapped: -1 gives pitch 11 and octave -2.
    const int pitch = ((note.midi % 12) + 12) % 12;
    const int octave = (note.midi - pitch) / 12 - 1;
    note.name = std::string(kNames[pitch]) + std::to_string(octave);
    return note;
}

std::string cursorText(double hz) {
    const NearestNote note = nearestNote(hz);
    std::string cents;
    if (note.cents > 0)
        cents = "+" + std::to_string(note.cents);
    else if (note.cents < 0)
        cents = "\u2212" + std::to_string(-note.cents);
    else
        cents = "0";
    return frequencyLabel(hz) + ", " + note.name + " " + cents + " cents";
}

}  // namespace stagehand::rta
