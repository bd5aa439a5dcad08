// `stagehand measure FILE|- [--calibration DB] [--weighting A|C|Z] [--criterion 85/3|90/5]
// [--csv OUT] [--json] [--channel N]`: measures a WAV, FLAC or Ogg file (or standard input, a
// pipe, a FIFO) with the meter's measuring core and prints the levels, per channel. Main
// thread; runs to completion.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/meter/sound_level_meter.h"

namespace stagehand {

struct MeasureOptions {
    std::filesystem::path file;
    std::optional<double> calibration;  // dB offset; none: uncalibrated (offset 0)
    meter::Weighting weighting = meter::Weighting::A;
    meter::DoseCriterion criterion = meter::kDose85Exchange3;
    std::filesystem::path csv;  // empty: no per-second log
    bool json = false;
    int channel = 0;  // 1-based; 0: every channel
    bool help = false;
};

// None, and a one-line reason in error, for a bad option.
std::optional<MeasureOptions> parseMeasureOptions(const std::vector<std::string>& arguments,
                                                  std::string* error);

struct ChannelMeasurement {
    int channel = 0;                       // 1-based
    double leq, fastMax, slowMax;          // in the chosen weighting
    double laeq, lae, lceq, lcpeak, lzeq;  // LAE: the A-weighted sound exposure level
    double l10, l50, l90;                  // of the chosen weighting's F level
    double dosePercent, twa;
    std::vector<double> bandLeq;  // 25 Hz ... 16 kHz
};

struct Measurement {
    int sampleRate = 0, channels = 0;
    double seconds = 0;
    std::string shortfall;  // how the file ends before its header says; empty when it does not
    std::vector<ChannelMeasurement> results;
};

// Measures the file; none and a one-line reason in error for a file it cannot read or weight,
// that holds no sound, or whose log would replace the input or anything but a regular file.
// progress, when set, gets the fraction done now and then (for files of 5 s or more).
std::optional<Measurement> measureFile(const MeasureOptions& options, std::string* error,
                                       const std::function<void(double)>& progress = {});

// The measurement as `--json` prints it (any bytes of the file name give valid UTF-8).
std::string measurementJson(const MeasureOptions& options, const Measurement& measurement);

// The command: prints to out, errors to err; 0, or 2 for a bad option or file.
int runMeasureCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

}  // namespace stagehand
