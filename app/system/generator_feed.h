// The measurement signal as a feed a sound source plays through the app's output like any other
// source: the generator runs on the audio thread, its level and mute come from the main thread
// through atomics (read once per render call), and how far it has played goes back the same way.
// A new kind of signal or new sweep settings make a new feed (the generator's set-up allocates);
// the source's setSignal swaps it, and the old one is freed once the audio thread has let go.
#pragma once

#include <atomic>
#include <cstdint>

#include "app/system/signal_generator.h"
#include "engine/audio/realtime/signal_feed.h"

namespace stagehand::system {

class GeneratorFeed : public realtime::SignalFeed {
  public:
    // Main thread.
    GeneratorFeed(const GeneratorSettings& settings, double sampleRate);

    const GeneratorSettings& settings() const { return settings_; }
    // The sweep played (sweep signals only); its inverse filter is for the main thread.
    const LogSweep* sweep() const { return generator_.sweep(); }
    void setLevelDbfs(double dbfs) { level_.store(dbfs, std::memory_order_relaxed); }
    double levelDbfs() const { return level_.load(std::memory_order_relaxed); }
    void setMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
    bool muted() const { return muted_.load(std::memory_order_relaxed); }
    // Samples played since the last (re)start, as published after each render call.
    std::uint64_t played() const { return played_.load(std::memory_order_acquire); }

    // Audio thread.
    void render(float* out, std::size_t frames) noexcept override;
    void restart() noexcept override;

  private:
    const GeneratorSettings settings_;
    SignalGenerator generator_;  // audio thread once playing
    double appliedLevel_;        // audio thread: the level the generator has
    std::atomic<double> level_;
    std::atomic<bool> muted_{false};
    std::atomic<std::uint64_t> played_{0};
};

}  // namespace stagehand::system
