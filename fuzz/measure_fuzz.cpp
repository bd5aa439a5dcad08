// The measure command's whole path: any bytes, read as a sound file, through the meter into the
// per-second CSV and the JSON. A file that cannot be measured gives a reason; a measured one
// gives one result per channel, L10 >= L50 >= L90, a JSON document that reads back with those
// channels, and logs of whole rows only (each as many fields as its header).
//
// The first byte chooses the options: bits 0-1 the weighting (A, C, Z, A), bit 2 the dose
// criterion, bits 3-7 the calibration offset, in steps of 130 dB from 0 to 4030: past the command
// line's range, so the arithmetic is tried at levels no parser lets through. The rest is the file.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "desktop/commands/measure_command.h"
#include "fuzz_support.h"

using namespace stagehand;

namespace {

// Every line ends in a line feed and has as many fields as the first.
void checkWholeRows(const std::string& csv) {
    fuzz::check(!csv.empty() && csv.back() == '\n', "a log ends with a whole row");
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    const auto fields = std::count(line.begin(), line.end(), ',');
    while (std::getline(lines, line))
        fuzz::check(std::count(line.begin(), line.end(), ',') == fields,
                    "every row has the header's fields");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const std::filesystem::path dir =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("stagehand-measure-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    MeasureOptions options;
    const meter::Weighting weightings[] = {meter::Weighting::A, meter::Weighting::C,
                                           meter::Weighting::Z, meter::Weighting::A};
    options.weighting = weightings[data[0] & 3];
    options.criterion = (data[0] & 4) ? meter::kDose90Exchange5 : meter::kDose85Exchange3;
    options.calibration = 130.0 * (data[0] >> 3);
    options.csv = dir / "log.csv";
    const fuzz::InputFile input(data + 1, size - 1);
    options.file = input.path();

    std::string error;
    const auto measured = measureFile(options, &error);
    if (!measured) {
        fuzz::check(!error.empty(), "a file that cannot be measured says why");
        return 0;
    }
    fuzz::check(
        measured->channels >= 1 && measured->results.size() == std::size_t(measured->channels),
        "one result per channel");
    for (const ChannelMeasurement& c : measured->results) {
        fuzz::check(!(c.l10 < c.l50) && !(c.l50 < c.l90), "L10 >= L50 >= L90");
        fuzz::check(c.bandLeq.size() == meter::kBandCount, "every band has a level");
        const std::filesystem::path log =
            measured->channels == 1 ? options.csv
                                    : dir / ("log-ch" + std::to_string(c.channel) + ".csv");
        checkWholeRows(fuzz::fileContents(log));
    }
    const auto json = nlohmann::json::parse(measurementJson(options, *measured), nullptr, false);
    fuzz::check(json.is_object(), "the JSON reads back");
    fuzz::check(json["channels"].size() == measured->results.size(), "the JSON has every channel");
    return 0;
}
