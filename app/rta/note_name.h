// The musical note nearest a frequency in equal temperament with A4 = 440 Hz, and the cursor's
// reading of a frequency: "1.00 kHz, B5 +21 cents". Pure code.
#pragma once

#include <string>

namespace stagehand::rta {

struct NearestNote {
    int midi;          // 69 = A4
    int cents;         // -50 .. 50, from the note to the frequency
    std::string name;  // "B5", "C#4"
};

// For a frequency above 0 (a frequency at or below 0 reads as A4, 0 cents).
NearestNote nearestNote(double hz);

// "1.00 kHz, B5 +21 cents" (the minus sign is U+2212; "0 cents" has no sign).
std::string cursorText(double hz);

}  // namespace stagehand::rta
