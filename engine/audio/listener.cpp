// The app's total output; see listener.h. Main thread.
#include "engine/audio/listener.h"

#include <algorithm>

#include "engine/audio/audio_context.h"

namespace stagehand {

int Listener::sampleRate() const {
    return context_.sampleRate();
}

bool Listener::outputSamples(std::span<float> out, int channel) const {
    if (context_.renderer().outputTap().latest(out, channel)) return true;
    std::fill(out.begin(), out.end(), 0.0f);
    return false;
}

bool Listener::spectrum(std::span<float> out, int channel, SpectrumWindow window) const {
    return context_.analyzer().compute(context_.renderer().outputTap(), channel, out, window);
}

}  // namespace stagehand
