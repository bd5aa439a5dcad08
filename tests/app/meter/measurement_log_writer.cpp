// A helper for the log's kill test: appends per-second records to the log file named by its
// argument as fast as it can, until it is killed. Writes one byte to its standard output once
// the first row is in the file.
#include <cmath>
#include <cstdio>
#include <string>

#include "app/meter/measurement_log.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::string error;
    auto log = stagehand::meter::MeasurementLog::create(argv[1], std::nullopt, &error);
    if (!log) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    stagehand::meter::SecondRecord r;
    for (long i = 1;; ++i) {
        r.elapsedSeconds = double(i);
        const double laeq = 90 + double(i % 17) * 0.37;
        for (std::size_t w = 0; w < r.weightedMeanSquare.size(); ++w) {
            r.weightedMeanSquare[w] = std::pow(10.0, (laeq + 2 * double(w)) / 10);
            r.weightedFastMax[w] = laeq + 4;
            r.weightedPeak[w] = laeq + 15;
        }
        r.dosePercent = double(i) * 0.001;
        for (std::size_t b = 0; b < r.bands.size(); ++b) r.bands[b] = 60 + double(b);
        if (!log->append(r, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (i == 1) {
            std::fputc('1', stdout);
            std::fflush(stdout);
        }
    }
}
