// The mixer trainer's load, shared by the render reference test and the mixer benchmark: a stereo
// stem per channel (a few partials with a swell) and the channel settings (equaliser moved,
// compressor working).
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_clip.h"

namespace stagehand::testing {

inline std::shared_ptr<SoundClip> trainerStem(double base, std::size_t frames, int rate = 48000) {
    std::vector<float> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        const double v =
            0.3 * (0.5 + 0.5 * std::sin(7.0 * t)) *
            (std::sin(6.283185307 * base * t) + 0.5 * std::sin(6.283185307 * 3 * base * t));
        s[2 * i] = float(v);
        s[2 * i + 1] = float(0.9 * v);
    }
    return std::make_shared<SoundClip>("stem", std::move(s), 2, rate);
}

// Channel n ("CHn") of the trainer layout as the load sets it.
inline void setTrainerChannel(Mixer& mixer, int n) {
    const std::string ch = "CH" + std::to_string(n);
    mixer.setParameter(ch + "EQLow", 3);
    mixer.setParameter(ch + "EQMid", -2);
    mixer.setParameter(ch + "EQHigh", 4);
    mixer.setParameter(ch + "CompThresh", -18);
    mixer.setParameter(ch + "CompGain", 9);
}

}  // namespace stagehand::testing
