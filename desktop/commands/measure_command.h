// `stagehand measure FILE|- [--calibration DB] [--weighting LETTER] [--criterion 85/3|90/5]
// [--csv OUT] [--json] [--channel N] [--mic-correction FILE] [--publish URL]`: measures a WAV, FLAC
// or Ogg file (or standard input, a pipe, a FIFO) with the meter's measuring core and prints the
// levels, per channel. Main thread; runs to completion.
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
    // The microphone's response from a "frequency dB" file, read while parsing the options;
    // micCorrectionFile is empty for none.
    std::filesystem::path micCorrectionFile;
    meter::MicCorrection micCorrection;
    // mqtt://HOST:PORT/EVENT/POINT (or mqtts://): each second of the first channel measured is
    // published there (measure_publish.h); empty: none.
    std::string publish;
    // Called with each second of the first channel measured, as it is measured.
    std::function<void(const meter::SecondRecord&)> onSecond;
    bool help = false;
};

// None, and a one-line reason in error, for a bad option.
std::optional<MeasureOptions> parseMeasureOptions(const std::vector<std::string>& arguments,
                                                  std::string* error);

// A level of the whole run reported beside those of the chosen weighting: LAeq, LCpeak, ...
struct SummaryLevel {
    meter::Weighting weighting;
    meter::ReportedLevel level;
    double value;
};

struct ChannelMeasurement {
    int channel = 0;                    // 1-based
    double leq, fastMax, slowMax;       // in the chosen weighting
    std::vector<SummaryLevel> summary;  // each weighting's summarised levels, in table order
    double l10, l50, l90;               // of the chosen weighting's F level
    // Every level here is -inf when under range (digital silence included).
    double dosePercent, twa;
    std::vector<double> bandLeq;       // 25 Hz ... 16 kHz
    std::size_t nonFiniteSamples = 0;  // not a number or infinite, measured as 0
    bool overload = false;             // a sample reached full scale
    double lowerLimit = 0;             // levels below it are under range and read -inf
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

// The command: prints to out, errors to err; 0, 2 for a bad option or file, 3 when the file held
// samples that were not finite (measured as 0; the levels are printed all the same), 4 when a
// published second was not acknowledged.
int runMeasureCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

}  // namespace stagehand
