// Read-only preset tables of the frequency axis: the band-edge tables of every BandOption and
// the bounds of every FrequencyRangeOption. Built once, on first use, and shared by all users
// for the life of the process; callers get views into static storage and own nothing.
// Safe to read from any thread.
#pragma once

#include <span>

#include "app/signal/frequency_types.h"

namespace stagehand {

// Band edges in hertz, ascending, for one BandOption: n entries bound n - 1 bands.
class BandEdgeTables {
  public:
    // An option outside the enumeration gives an empty table.
    std::span<const float> operator[](BandOption option) const;
};

// Bounds of the named frequency ranges.
class RangePresetTable {
  public:
    // An option outside the enumeration gives the bounds of Custom, (0, 0).
    FrequencyRange operator[](FrequencyRangeOption option) const;
};

}  // namespace stagehand
