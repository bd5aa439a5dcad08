// A notch that would take a ringing frequency out: where, how deep, how narrow. Depth follows how
// far the peak stood above its surroundings (-3 dB for a peak just found, -12 dB for one that rang
// hard); Q follows the peak's width (8 for a broad one, 30 for the narrowest). Any thread.
#pragma once

#include <string>

namespace stagehand {

struct NotchSuggestion {
    double frequency = 0;  // Hz
    float depth = 0;       // dB, -12 .. -3
    float q = 0;           // 8 .. 30

    static constexpr float kShallowest = -3, kDeepest = -12;
    static constexpr float kWidest = 8, kNarrowest = 30;
};

// heightDb: dB the peak stood above the bins beside it; widthHz: its -3 dB width.
NotchSuggestion suggestNotch(double frequency, float heightDb, double widthHz);

// "Notch 1234 Hz, -6.0 dB, Q 12", the text copied to the clipboard.
std::string notchText(const NotchSuggestion& notch);

}  // namespace stagehand
