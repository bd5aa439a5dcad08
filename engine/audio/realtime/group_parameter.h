// The settings of a mixer group that can be changed while audio runs: their names (as used in
// mixer layouts), units, ranges and defaults. Shared by the main thread (which writes them) and
// the audio thread (which reads them). Constant data; any thread.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace stagehand::realtime {

enum class GroupParameter : std::size_t {
    Volume,             // dB, -80 (silence) .. +20
    LowGain,            // dB, equaliser low shelf
    LowFrequency,       // Hz
    MidGain,            // dB, equaliser peaking band
    MidFrequency,       // Hz
    MidQ,               // quality factor of the peaking band
    HighGain,           // dB, equaliser high shelf
    HighFrequency,      // Hz
    CompThreshold,      // dB
    CompRatio,          // input dB per output dB above the threshold
    CompAttack,         // ms
    CompRelease,        // ms
    CompMakeUpGain,     // dB
    HighPassFrequency,  // Hz (only while the group's high-pass filter is on)
    Count
};

inline constexpr std::size_t kGroupParameterCount = static_cast<std::size_t>(GroupParameter::Count);

struct GroupParameterInfo {
    std::string_view name;  // the name in a mixer layout, e.g. "eq.midGain"
    float minimum;
    float maximum;
    float defaultValue;
};

inline constexpr std::array<GroupParameterInfo, kGroupParameterCount> kGroupParameters{{
    {"volume", -80, 20, 0},
    {"eq.lowGain", -24, 24, 0},
    {"eq.lowFrequency", 20, 20000, 100},
    {"eq.midGain", -24, 24, 0},
    {"eq.midFrequency", 20, 20000, 1000},
    {"eq.midQ", 0.1f, 10, 0.7f},
    {"eq.highGain", -24, 24, 0},
    {"eq.highFrequency", 20, 20000, 8000},
    {"compressor.threshold", -80, 0, 0},
    {"compressor.ratio", 1, 50, 1},
    {"compressor.attack", 0.1f, 1000, 10},
    {"compressor.release", 1, 5000, 100},
    {"compressor.makeUpGain", -24, 40, 0},
    {"highPass.frequency", 20, 2000, 80},
}};

inline const GroupParameterInfo& info(GroupParameter p) {
    return kGroupParameters[static_cast<std::size_t>(p)];
}

inline std::optional<GroupParameter> groupParameterNamed(std::string_view name) {
    for (std::size_t i = 0; i < kGroupParameterCount; ++i)
        if (kGroupParameters[i].name == name) return static_cast<GroupParameter>(i);
    return std::nullopt;
}

// The bottom of the volume range is silence, not a tiny gain.
inline constexpr float kSilenceDb = -80.0f;

}  // namespace stagehand::realtime
