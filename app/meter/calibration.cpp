#include "app/meter/calibration.h"

#include "app/meter/band_filter_design.h"
#include "app/meter/third_octave_bank.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace stagehand::meter {

CalibrationRun::CalibrationRun(double referenceDb, int sampleRate)
    : reference_(referenceDb), needed_(std::size_t(kSeconds * sampleRate)) {}

void CalibrationRun::process(std::span<const float> samples) {
    const std::size_t take = std::min(samples.size(), needed_ - count_);
    for (std::size_t i = 0; i < take; ++i) sum_ += double(samples[i]) * double(samples[i]);
    count_ += take;
}

std::optional<double> CalibrationRun::offset() const {
    if (!done() || !(sum_ > 0)) return std::nullopt;
    return reference_ - 10 * std::log10(sum_ / double(count_));
}

double MicCorrection::at(double frequency) const {
    if (points.empty()) return 0;
    if (frequency <= points.front().first) return points.front().second;
    if (frequency >= points.back().first) return points.back().second;
    const auto upper = std::upper_bound(points.begin(), points.end(), frequency,
                                        [](double f, const auto& p) { return f < p.first; });
    const auto lower = upper - 1;
    const double t = std::log(frequency / lower->first) / std::log(upper->first / lower->first);
    return lower->second + t * (upper->second - lower->second);
}

namespace {

// Reads the numbers of one line; false on anything that is not a number or a separator.
bool readNumbers(std::string_view line, std::vector<double>& numbers) {
    numbers.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
            ++i;
            continue;
        }
        double value = 0;
        const char* begin = line.data() + i;
        if (*begin == '+') ++begin;  // from_chars does not take a leading plus
        const auto [end, ec] = std::from_chars(begin, line.data() + line.size(), value);
        if (ec != std::errc() || !std::isfinite(value)) return false;
        numbers.push_back(value);
        i = std::size_t(end - line.data());
    }
    return true;
}

}  // namespace

MicCorrectionResult parseMicCorrection(std::string_view text) {
    MicCorrection correction;
    std::vector<double> numbers;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos) {
            if (end == text.size()) break;
            continue;
        }
        const char lead = line[first];
        if (lead == '#' || lead == '*' || (lead == '"' && correction.points.empty())) continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (!readNumbers(line, numbers) || numbers.size() < 2 || numbers.size() > 3)
            return {std::nullopt, where + "expected \"frequency dB\", found '" +
                                      std::string(line.substr(first)) + "'"};
        if (numbers[0] <= 0) return {std::nullopt, where + "the frequency must be above 0 Hz"};
        if (!correction.points.empty() && numbers[0] <= correction.points.back().first)
            return {std::nullopt, where + "the frequencies must rise from line to line"};
        if (std::fabs(numbers[1]) > 60)
            return {std::nullopt, where + "a correction beyond 60 dB is not a microphone's"};
        correction.points.emplace_back(numbers[0], numbers[1]);
        if (end == text.size()) break;
    }
    if (correction.points.empty())
        return {std::nullopt, "line 1: the file has no \"frequency dB\" lines"};
    return {std::move(correction), {}};
}

}  // namespace stagehand::meter

namespace stagehand::meter {

std::array<double, kBandCount> bandCorrections(const MicCorrection& correction) {
    std::array<double, kBandCount> out{};
    for (std::size_t b = 0; b < kBandCount; ++b)
        out[b] = correction.at(bandCentre(kLowestBand + int(b)));
    return out;
}

}  // namespace stagehand::meter
