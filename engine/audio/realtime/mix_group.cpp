// A mixer group's processing; see mix_group.h. Audio thread, except construction and the parameter
// setters (main thread).
#include "engine/audio/realtime/mix_group.h"

#include <algorithm>
#include <cmath>

namespace stagehand::realtime {

namespace {

constexpr float kVolumeTime = 0.01f;  // seconds: fader moves
constexpr float kFilterTime = 0.02f;  // seconds: equaliser and high-pass changes
constexpr double kHighPassQ = 0.7071067811865476;
// A high-pass corner at the bottom of its range (20 Hz) switches the filter off, so a layout can
// offer it as a control that starts off.
constexpr float kHighPassOffHz = 20.0f;

// The parameters that shape the filter chain, in the order of filterSettings_.
constexpr std::array<GroupParameter, 8> kFilterParameters{
    GroupParameter::LowGain,       GroupParameter::LowFrequency,
    GroupParameter::MidGain,       GroupParameter::MidFrequency,
    GroupParameter::MidQ,          GroupParameter::HighGain,
    GroupParameter::HighFrequency, GroupParameter::HighPassFrequency};

enum Stage : std::size_t { kHighPassStage, kLowStage, kMidStage, kHighStage };

}  // namespace

float volumeGain(float db) {
    if (db <= kSilenceDb) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

MixGroup::MixGroup(int parent, bool highPassOn,
                   const std::array<float, kGroupParameterCount>& values, int sampleRate)
    : parent_(parent), highPassOn_(highPassOn), sampleRate_(float(sampleRate)) {
    for (std::size_t i = 0; i < kGroupParameterCount; ++i)
        values_[i].store(values[i], std::memory_order_relaxed);
    for (auto& s : filterSettings_) s.configure(kFilterTime, sampleRate);
    volume_.configure(kVolumeTime, sampleRate);
    compressor_.configure(sampleRate);
    applySettings(true);
}

void MixGroup::applySettings(bool jump) {
    for (std::size_t i = 0; i < kFilterParameters.size(); ++i) {
        const float v = parameter(kFilterParameters[i]);
        if (jump)
            filterSettings_[i].reset(v);
        else
            filterSettings_[i].setTarget(v);
    }
    const float db = parameter(GroupParameter::Volume);
    if (db != volumeDb_) {
        volumeDb_ = db;
        volumeTarget_ = volumeGain(db);
    }
    const float gain = volumeTarget_;
    CompressorSettings c{
        parameter(GroupParameter::CompThreshold), parameter(GroupParameter::CompRatio),
        parameter(GroupParameter::CompAttack), parameter(GroupParameter::CompRelease),
        parameter(GroupParameter::CompMakeUpGain)};
    if (jump) {
        volume_.reset(gain);
        compressor_.reset(c);
    } else {
        volume_.setTarget(gain);
        compressor_.setTargets(c);
    }
}

void MixGroup::beginBlock() {
    // Parameters are read again only when the main thread has changed one.
    const std::uint32_t changes = changes_.load(std::memory_order_acquire);
    if (changes != seenChanges_) {
        seenChanges_ = changes;
        applySettings(false);
        filtersMoving_ = true;
    }
    if (filtersMoving_) {
        bool redesign = false, moving = false;
        for (std::size_t i = 0; i < filterSettings_.size(); ++i) {
            filterSettings_[i].beginBlock();
            moving = moving || filterSettings_[i].current() != filterSettings_[i].target();
            if (filterSettings_[i].current() != designed_[i]) redesign = true;
        }
        filtersMoving_ = moving;
        if (redesign) designFilters();
    }
    compressor_.beginBlock();
    volume_.beginBlock();
}

void MixGroup::designFilters() {
    // The designs compute in double precision.
    std::array<double, 8> d{};
    for (std::size_t i = 0; i < filterSettings_.size(); ++i) {
        designed_[i] = filterSettings_[i].current();
        d[i] = double(designed_[i]);
    }
    const double rate = double(sampleRate_);
    filters_.setStage(kLowStage, lowShelf(d[1], d[0], rate));
    filters_.setStage(kMidStage, peaking(d[3], d[4], d[2], rate));
    filters_.setStage(kHighStage, highShelf(d[6], d[5], rate));
    const bool highPassOn = highPassOn_ && designed_[7] > kHighPassOffHz;
    filters_.setStage(kHighPassStage,
                      highPassOn ? highPass(d[7], kHighPassQ, rate) : BiquadCoefficients{});
}

void MixGroup::process(std::size_t offset, std::size_t frames) noexcept {
    filtersResting_ = false;
    filters_.process(bus_.data(), frames);
    processDynamics(offset, frames);
}

void MixGroup::processTogether(MixGroup* const* groups, std::size_t count, std::size_t offset,
                               std::size_t frames) noexcept {
    count = std::min(count, FilterChain::kMaxChains);
    FilterChain* chains[FilterChain::kMaxChains] = {};
    float* buses[FilterChain::kMaxChains] = {};
    for (std::size_t i = 0; i < count; ++i) {
        chains[i] = &groups[i]->filters_;
        buses[i] = groups[i]->bus_.data();
        groups[i]->filtersResting_ = false;
    }
    FilterChain::processTogether(chains, buses, count, frames);
    for (std::size_t i = 0; i < count; ++i) groups[i]->processDynamics(offset, frames);
}

void MixGroup::processDynamics(std::size_t offset, std::size_t frames) noexcept {
    float* data = bus_.data();
    if (!compressor_.idle()) {
        // A steady volume goes in the compressor's pass.
        if (!volume_.moving()) {
            compressor_.process(data, offset, frames, volume_.current());
            return;
        }
        compressor_.process(data, offset, frames);
    }
    if (volume_.moving()) {
        for (std::size_t f = 0; f < frames; ++f) {
            const float g = volume_.at(offset + f);
            data[2 * f] *= g;
            data[2 * f + 1] *= g;
        }
    } else if (const float g = volume_.current(); g != 1.0f) {
        for (std::size_t f = 0; f < frames * kOutputChannels; ++f) data[f] *= g;
    }
}

}  // namespace stagehand::realtime
