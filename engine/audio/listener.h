// The listener: the app's total output after the mixer, as the most recent samples per channel and
// their spectrum, and the output sample rate. Main thread only; a view owned by the AudioSystem.
#pragma once

#include <span>

#include "engine/audio/spectrum_window.h"

namespace stagehand {

class AudioContext;

class Listener {
  public:
    explicit Listener(AudioContext& context) : context_(context) {}

    int sampleRate() const;
    // The most recent out.size() output samples of a channel (0 left, 1 right), oldest first.
    // False (out zeroed) for another channel.
    bool outputSamples(std::span<float> out, int channel) const;
    // The magnitude spectrum of the output (see SpectrumAnalyzer for bins and scaling).
    bool spectrum(std::span<float> out, int channel, SpectrumWindow window) const;

  private:
    AudioContext& context_;
};

}  // namespace stagehand
