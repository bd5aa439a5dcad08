// Scoring the ringing trainer by measurement; see ringing_score.h.
#include "app/feedback/ringing_score.h"

#include <cmath>
#include <optional>
#include <vector>

#include "app/feedback/feedback_detector.h"
#include "app/feedback/feedback_loop.h"
#include "engine/audio/realtime/pink_noise.h"

namespace stagehand {

namespace {

// Finds the loudest fader setting that does not ring by simulating the loop offline, and turns two
// such results into a score. measureGainBeforeFeedback halves the fader range, asking ringsAt at
// each step whether the detector reports anything. Fixed noise seeds make repeated measurements
// comparable, so a change in score comes from the strip or room and not from chance.
constexpr float kListenSeconds = 1.0f;
// The stage's quiet noise the loop grows out of: -50 dB of full scale.
constexpr float kStageNoise = 0.00316f;
constexpr std::size_t kBlock = 800;

// Runs the loop at one fader setting; what the finder reported first, if anything.
std::optional<FeedbackCandidate> ringsAt(const RoomModel& room, const StripEq& strip, float fader) {
    // A new loop and detector for each try, so a howl from a louder setting cannot carry over into
    // a quieter one.
    FeedbackLoop loop(room);
    for (std::size_t i = 0; i < StripEq::kNotches; ++i) loop.strip().setNotch(i, strip.notch(i));
    loop.setFader(fader);
    FeedbackDetector detector(room.sampleRate);
    realtime::PinkNoise noise(0x51a9e);
    std::vector<float> source(kBlock), out(kBlock);
    // At 48000 Hz this is 60 blocks of 800 samples; a ring ends the run sooner.
    const auto blocks = std::size_t(kListenSeconds * float(room.sampleRate) / float(kBlock));
    for (std::size_t b = 0; b < blocks; ++b) {
        noise.fill(source, kStageNoise);
        loop.process(source, out);
        detector.process(out);
        if (!detector.candidates().empty()) return detector.candidates().front();
    }
    return std::nullopt;
}

}  // namespace

GainBeforeFeedback measureGainBeforeFeedback(const RoomModel& room, const StripEq& strip) {
    float quiet = kLowestFader, loud = kHighestFader;
    GainBeforeFeedback result;
    const auto heard = [&result](const FeedbackCandidate& c) {
        result.frequency = c.frequency;
        result.notch = c.notch;
    };
    if (const auto ring = ringsAt(room, strip, loud)) {
        heard(*ring);
    } else {
        result.fader = loud;
        return result;
    }
    // loud always rings; quiet is the highest setting known not to, or the untested lower limit.
    // The 60 dB range takes eight halvings to reach 0.234 dB, starting at -10.
    while (loud - quiet > kFaderResolution) {
        const float middle = 0.5f * (quiet + loud);
        if (const auto ring = ringsAt(room, strip, middle)) {
            loud = middle;
            heard(*ring);
        } else {
            quiet = middle;
        }
    }
    // The frequency and notch come from the last ring heard, at loud, at most 0.25 dB above this
    // fader.
    result.fader = quiet;
    return result;
}

float toneLost(const StripEq& strip) {
    StripEq notches(strip.sampleRate());
    notches.setHighPass(0);
    for (std::size_t i = 0; i < StripEq::kNotches; ++i) notches.setNotch(i, strip.notch(i));
    realtime::PinkNoise noise(0x70e1);
    double plain = 0, kept = 0;
    for (int n = 0; n < strip.sampleRate(); ++n) {  // a second of it
        const double x = double(noise.next());
        const double y = notches.process(x);
        plain += x * x;
        kept += y * y;
    }
    // Energy ratio in dB: keeping half the energy counts as about 3 dB lost.
    return kept > 0 ? float(10 * std::log10(plain / kept)) : 0.0f;
}

RingOutScore scoreRingOut(const GainBeforeFeedback& untouched, const GainBeforeFeedback& now,
                          const StripEq& strip) {
    RingOutScore s;
    s.gained = now.fader - untouched.fader;
    s.toneLost = toneLost(strip);
    // Winning 6 dB at a cost of 0.2 dB of tone scores 6 - 10 * 0.2 = 4.
    s.score = s.gained - kToneWeight * s.toneLost;
    s.notches = strip.notchesOn();
    return s;
}

}  // namespace stagehand
