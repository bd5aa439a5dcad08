/*
 * Generates the measurement signal sample by sample. Periodic pink and the sweep are computed in
 * full in the constructor and then read from period_ by position_, while the other kinds are made
 * as they are asked for. render() advances position_ and multiplies each sample by the level, the
 * start ramp and the mute ramp; restart() rewinds the position, the start ramp and the noise seeds
 * but leaves the mute as it is.
 */
#include "app/system/signal_generator.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "app/system/real_fft.h"

namespace stagehand::system {

namespace {

constexpr std::uint64_t kSeed = 0x9E3779B97F4A7C15ull;

// A uniform value in [-1, 1) from a 64-bit linear congruential step.
double uniform(std::uint64_t& state) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    // The shift keeps the top 53 bits, which a double holds exactly; 9007199254740992 is 2 to the
    // 53rd, so the product runs from 0 to just under 2 before 1 is taken off.
    return double(state >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

// Unit-RMS pink noise of one period: random phases, amplitude falling 3 dB per octave.
std::vector<float> periodicPink(int period, double sampleRate) {
    RealFft fft(std::max(period, 16));
    std::uint64_t state = kSeed;
    auto spectrum = fft.spectrum();
    const double lowest = 10.0 * fft.size() / sampleRate;  // no energy below 10 Hz
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        // Power falls as 1/k, hence the amplitude 1/√k. With 16384 samples at 48000 Hz lowest is
        // 3.41, so bins 1 to 3 stay empty and bin 4 (11.7 Hz) is the first with energy.
        const double amplitude = k == 0 || double(k) < lowest ? 0.0 : 1 / std::sqrt(double(k));
        spectrum[k] = std::polar(amplitude, std::numbers::pi * uniform(state));
    }
    spectrum[spectrum.size() - 1] = 0;
    fft.inverse();
    auto in = fft.input();
    double power = 0;
    for (double v : in) power += v * v;
    const double scale = power > 0 ? 1 / std::sqrt(power / double(in.size())) : 0.0;
    std::vector<float> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = float(in[i] * scale);
    return out;
}

}  // namespace

SignalGenerator::SignalGenerator(const GeneratorSettings& settings, double sampleRate)
    : settings_(settings), sampleRate_(sampleRate > 0 ? sampleRate : 48000) {
    if (settings_.kind == SignalKind::PeriodicPink)
        period_ = periodicPink(settings_.period, sampleRate_);
    if (settings_.kind == SignalKind::Sweep) {
        sweep_ = std::make_unique<LogSweep>(settings_.sweep, sampleRate_);
        period_ = sweep_->samples();
    }
    setLevelDbfs(settings_.levelDbfs);
    restart();
}

void SignalGenerator::setLevelDbfs(double dbfs) {
    // Held at full scale or below: +6 becomes 0 dBFS, a gain of 1, and -20 gives 0.1.
    settings_.levelDbfs = std::min(dbfs, 0.0);
    gain_ = std::pow(10.0, settings_.levelDbfs / 20);
}

void SignalGenerator::restart() {
    position_ = 0;
    // A sweep fades in by itself; the others rise over the ramp.
    rampGain_ = settings_.kind == SignalKind::Sweep ? 1.0 : 0.0;
    random_ = kSeed;
    pink_ = realtime::PinkNoise(kPinkSeed);
}

double SignalGenerator::next() {
    switch (settings_.kind) {
        case SignalKind::White:
            return uniform(random_) * std::sqrt(3.0);  // unit RMS
        case SignalKind::Pink:
            return double(pink_.next());
        case SignalKind::PeriodicPink:
            return period_.empty() ? 0.0 : double(period_[position_ % period_.size()]);
        case SignalKind::Sweep: {
            if (period_.empty()) return 0.0;
            if (!settings_.sweepRepeats && position_ >= period_.size()) return 0.0;
            return double(period_[position_ % period_.size()]);
        }
        case SignalKind::Sine:
            return std::sin(2 * std::numbers::pi * settings_.sineHz * double(position_) /
                            sampleRate_);
    }
    return 0.0;
}

void SignalGenerator::render(float* out, std::size_t count) {
    const double rampStep = 1 / (kRampUpSeconds * sampleRate_);
    const double muteStep = 1 / (kMuteRampSeconds * sampleRate_);
    for (std::size_t i = 0; i < count; ++i) {
        const double value = next();
        ++position_;
        rampGain_ = std::min(1.0, rampGain_ + rampStep);
        // At 48000 Hz the mute takes 2400 samples from full to silent; position_ goes on
        // meanwhile, so unmuting does not resume where the mute began.
        muteGain_ =
            muted_ ? std::max(0.0, muteGain_ - muteStep) : std::min(1.0, muteGain_ + muteStep);
        out[i] = float(value * gain_ * rampGain_ * muteGain_);
    }
}

}  // namespace stagehand::system
