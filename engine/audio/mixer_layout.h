// A mixer layout: the tree of groups (each with its volume, equaliser, compressor and optional
// high-pass filter settings) and the exposed parameters, read from a JSON resource under
// "Mixers/". Main thread. Problems in the JSON are logged; what is usable is kept.
//
//   { "name": "Trainer",
//     "groups": [ { "name": "Master" },
//                 { "name": "CH1", "parent": "Master", "volume": 0,
//                   "eq": { "lowGain": 0, "lowFrequency": 100, "midGain": 0,
//                           "midFrequency": 1000, "midQ": 0.7, "highGain": 0,
//                           "highFrequency": 8000 },
//                   "compressor": { "threshold": 0, "ratio": 4, "attack": 10,
//                                   "release": 100, "makeUpGain": 0 },
//                   "highPass": { "on": true, "frequency": 80 } } ],
//     "exposed": [ { "name": "CH1Volume", "group": "CH1", "parameter": "volume" } ] }
//
// The first group is the master and has no parent; every other group names a parent listed
// before it (so the tree has no cycles). Values outside a parameter's range are clamped.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/realtime/group_parameter.h"

namespace stagehand {

struct MixerGroupLayout {
    std::string name;
    int parent = -1;  // index into MixerLayout::groups; -1 for the master
    bool highPassOn = false;
    std::array<float, realtime::kGroupParameterCount> values{};
};

struct ExposedParameter {
    std::string name;
    int group = 0;
    realtime::GroupParameter parameter = realtime::GroupParameter::Volume;
};

struct MixerLayout {
    std::string name;
    std::vector<MixerGroupLayout> groups;  // groups[0] is the master
    std::vector<ExposedParameter> exposed;
};

// Default values of every group parameter.
std::array<float, realtime::kGroupParameterCount> defaultGroupValues();
// A master group alone, for when no layout is loaded.
MixerLayout plainMixerLayout();
// Parses layout JSON; `origin` names it in log lines. Nothing (logged) when it is not a layout.
std::optional<MixerLayout> parseMixerLayout(std::string_view json, std::string_view origin);
// Reads and parses a layout resource ("Mixers/Trainer").
std::optional<MixerLayout> loadMixerLayout(std::string_view resourcePath);

}  // namespace stagehand
