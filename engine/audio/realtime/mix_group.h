// One group of the mixer on the audio thread: a stereo bus that its sources and child groups add
// into, then a high-pass filter (when on), the three-band equaliser, the compressor and the group
// volume, in that order, before it adds into its parent (or the output, for the master).
// Created and owned by the main thread (inside a MixGraph); the main thread writes the parameter
// atomics, the audio thread does everything else.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/audio/realtime/compressor.h"
#include "engine/audio/realtime/control_block.h"
#include "engine/audio/realtime/filter_chain.h"
#include "engine/audio/realtime/group_parameter.h"
#include "engine/audio/realtime/smoothed_value.h"

namespace stagehand::realtime {

class MixGroup {
  public:
    // parent: index of the parent group in its graph, or -1 for the master.
    MixGroup(int parent, bool highPassOn, const std::array<float, kGroupParameterCount>& values,
             int sampleRate);
    MixGroup(const MixGroup&) = delete;
    MixGroup& operator=(const MixGroup&) = delete;

    int parent() const { return parent_; }
    bool highPassOn() const { return highPassOn_; }

    // Main thread: the value a parameter is heading for (already clamped to its range).
    void setParameter(GroupParameter p, float value) {
        values_[static_cast<std::size_t>(p)].store(value, std::memory_order_relaxed);
        changes_.fetch_add(1, std::memory_order_release);
    }
    float parameter(GroupParameter p) const {
        return values_[static_cast<std::size_t>(p)].load(std::memory_order_relaxed);
    }

    // ---- Audio thread ----
    float* bus() { return bus_.data(); }
    const float* bus() const { return bus_.data(); }
    // At a chunk start: the bus holds nothing yet (it is cleared when something first adds in).
    void startChunk() { holdsSignal_ = false; }
    // The bus to add the first `frames` frames of a source or a child into: cleared first if
    // nothing has added into it in this chunk.
    float* openBus(std::size_t frames) {
        if (!holdsSignal_) {
            std::fill_n(bus_.begin(), frames * kOutputChannels, 0.0f);
            holdsSignal_ = true;
        }
        return bus_.data();
    }
    // Nothing added into the bus in this chunk and the filters hold no ringing tail: the group's
    // output is silence, so running it and adding it into its parent change nothing.
    bool silentThisChunk() {
        if (holdsSignal_) return false;
        // The filters stay at rest until they run again.
        if (!filtersResting_) filtersResting_ = filters_.atRest();
        return filtersResting_;
    }
    // At a control block start: reads the parameters and steps the smoothed settings.
    void beginBlock();
    // Runs the effects and the volume over the first `frames` frames of the bus, in place; they
    // are frames [offset, offset + frames) of the current control block.
    void process(std::size_t offset, std::size_t frames) noexcept;
    // The same for up to FilterChain::kMaxChains groups at once (none feeding another): their
    // filters in one pass.
    static void processTogether(MixGroup* const* groups, std::size_t count, std::size_t offset,
                                std::size_t frames) noexcept;

  private:
    void applySettings(bool jump);
    void designFilters();
    // The compressor and the volume (what follows the filters).
    void processDynamics(std::size_t offset, std::size_t frames) noexcept;

    int parent_;
    bool highPassOn_;
    float sampleRate_;
    std::array<std::atomic<float>, kGroupParameterCount> values_;
    std::atomic<std::uint32_t> changes_{0};  // bumped by every setParameter
    std::uint32_t seenChanges_ = 0;          // audio thread: the count last applied
    bool filtersMoving_ = true;              // audio thread: a filter setting is still gliding
    // Filter settings as last applied to the chain (the chain is redesigned when they move).
    std::array<SmoothedValue, 8> filterSettings_;
    std::array<float, 8> designed_{};
    FilterChain filters_;
    Compressor compressor_;
    SmoothedValue volume_;   // linear gain
    float volumeDb_ = 1e9f;  // the volume parameter volumeTarget_ was computed from
    float volumeTarget_ = 1;
    bool holdsSignal_ = false;     // audio thread: something added into the bus in this chunk
    bool filtersResting_ = false;  // audio thread: the filters were at rest when last asked
    alignas(64) std::array<float, kControlFrames * kOutputChannels> bus_{};
};

// Linear gain of a volume in dB; the bottom of the range is silence.
float volumeGain(float db);

}  // namespace stagehand::realtime
