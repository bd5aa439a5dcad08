// Cost of mapping every edge of a band table to a spectrum bin, as the spectrum source does
// each frame. Single-threaded.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/signal/frequency.h"

namespace {

using stagehand::BandOption;
using stagehand::Frequency;

void BM_FrequencyToSpectrumIndex(benchmark::State& state) {
    const auto option = static_cast<BandOption>(state.range(0));
    std::int64_t edges = 0;
    for (auto _ : state) {
        const auto table = Frequency::FrequencyBands[option];
        for (float edge : table) {
            benchmark::DoNotOptimize(Frequency::FrequencyToSpectrumIndex(edge, 2048, 48000));
        }
        edges += static_cast<std::int64_t>(table.size());
    }
    state.SetItemsProcessed(edges);
}
BENCHMARK(BM_FrequencyToSpectrumIndex)
    ->Arg(static_cast<int>(BandOption::StandardRanges))
    ->Arg(static_cast<int>(BandOption::OneTwelvethOctave));

}  // namespace
