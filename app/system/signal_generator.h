// The measurement signal: pink noise, white noise, periodic pink noise (its period the analysis
// length, so every analysis frame sees whole periods), the logarithmic sweep, or a sine, at a
// level in dBFS (RMS for the noises, peak for sweep and sine). It starts silent and ramps up
// over kRampUpSeconds (a sweep by its own fade-in), so nothing reaches the speakers at full level
// at once; the mute ramps too. Deterministic (fixed seeds). configure() is main thread and
// allocates; render() may run on the audio thread (one owner at a time) and never blocks or
// allocates.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/system/log_sweep.h"
#include "engine/audio/realtime/pink_noise.h"

namespace stagehand::system {

enum class SignalKind { Pink, White, PeriodicPink, Sweep, Sine };

struct GeneratorSettings {
    SignalKind kind = SignalKind::Pink;
    double levelDbfs = -20;
    int period = 16384;  // periodic pink: the analysis length, in samples
    SweepSettings sweep;
    double sineHz = 1000;
    bool sweepRepeats = false;  // a sweep plays once, then silence, unless it repeats
};

class SignalGenerator {
  public:
    static constexpr double kRampUpSeconds = 2.0;
    static constexpr double kMuteRampSeconds = 0.05;

    SignalGenerator(const GeneratorSettings& settings, double sampleRate);

    const GeneratorSettings& settings() const { return settings_; }
    // The sweep played (sweep signals only).
    const LogSweep* sweep() const { return sweep_.get(); }

    void setLevelDbfs(double dbfs);
    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }
    // Back to the signal's start, silent, ramping up again.
    void restart();

    // The next count samples.
    void render(float* out, std::size_t count);
    std::uint64_t position() const { return position_; }

  private:
    static constexpr std::uint32_t kPinkSeed = 0x2545F491u;  // the same noise at every start
    double next();

    GeneratorSettings settings_;
    double sampleRate_;
    std::unique_ptr<LogSweep> sweep_;
    std::vector<float> period_;  // periodic pink / sweep samples
    double gain_ = 0;
    bool muted_ = false;
    double muteGain_ = 1;
    double rampGain_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t random_ = 0;
    realtime::PinkNoise pink_{kPinkSeed};
};

}  // namespace stagehand::system
