// Notch suggestions from a peak's height and width; see notch_suggestion.h.
#include "app/feedback/notch_suggestion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace stagehand {

namespace {
// A peak just over the detector's neighbour threshold needs only a touch; 40 dB above its
// surroundings it needs the deepest cut.
constexpr float kHeightForShallowest = 10, kHeightForDeepest = 40;
}  // namespace

NotchSuggestion suggestNotch(double frequency, float heightDb, double widthHz) {
    NotchSuggestion n;
    n.frequency = frequency;
    const float t = std::clamp(
        (heightDb - kHeightForShallowest) / (kHeightForDeepest - kHeightForShallowest), 0.0f, 1.0f);
    n.depth = NotchSuggestion::kShallowest +
              t * (NotchSuggestion::kDeepest - NotchSuggestion::kShallowest);
    const double q = widthHz > 0 ? frequency / widthHz : double(NotchSuggestion::kNarrowest);
    n.q =
        float(std::clamp(q, double(NotchSuggestion::kWidest), double(NotchSuggestion::kNarrowest)));
    return n;
}

std::string notchText(const NotchSuggestion& notch) {
    char text[64];
    std::snprintf(text, sizeof text, "Notch %.0f Hz, %.1f dB, Q %.0f", notch.frequency,
                  double(notch.depth), double(notch.q));
    return text;
}

}  // namespace stagehand
