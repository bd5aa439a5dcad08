#include "app/meter/calibration.h"

#include "app/meter/band_filter_design.h"
#include "app/meter/third_octave_bank.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace stagehand::meter {

namespace {

constexpr std::size_t kIntervals = 12;  // of the run after the settling time, for its steadiness
constexpr std::size_t kBand1kHz = std::size_t(0 - kLowestBand);
constexpr std::size_t kBlock = 1024;  // samples checked at a time

}  // namespace

CalibrationRun::CalibrationRun(double referenceDb, int sampleRate)
    : reference_(referenceDb),
      needed_(std::size_t(kSeconds * sampleRate)),
      settle_(needed_ - kIntervals * std::size_t(0.4 * sampleRate)),
      interval_(std::size_t(0.4 * sampleRate)),
      bank_(std::make_unique<ThirdOctaveBank>(sampleRate)),
      input_(kBlock),
      clean_(kBlock) {
    intervalLevels_.reserve(kIntervals);
}

CalibrationRun::~CalibrationRun() = default;

void CalibrationRun::process(std::span<const float> samples) {
    std::size_t done = 0;
    while (done < samples.size() && count_ < needed_) {
        // Pieces end at the settling time and at each interval's end.
        const std::size_t boundary =
            count_ < settle_ ? settle_ : settle_ + ((count_ - settle_) / interval_ + 1) * interval_;
        const std::size_t n =
            std::min({samples.size() - done, boundary - count_, std::size_t(kBlock)});
        const float* x = samples.data() + done;
        const InputCheck check = checkInput(x, n, input_.data());
        clipped_ = clipped_ || check.overloaded > 0;
        if (check.nonFinite > 0) {
            nonFiniteSamples_ += check.nonFinite;
            for (std::size_t i = 0; i < n; ++i) clean_[i] = float(input_[i]);
            x = clean_.data();
        }
        bank_->process(x, n);
        for (std::size_t i = 0; i < n; ++i)
            if (count_ + i >= settle_) sum_ += input_[i] * input_[i];
        done += n;
        count_ += n;
        if (count_ == settle_) {
            bank_->clearSums();
            bank_->takeInterval();
        } else if (count_ > settle_ && (count_ - settle_) % interval_ == 0) {
            finishInterval();
        }
    }
}

void CalibrationRun::finishInterval() {
    const double band = bank_->takeInterval()[kBand1kHz];
    intervalLevels_.push_back(10 * std::log10(std::max(band, 1e-30)));
}

double CalibrationRun::bandShare() const {
    const double measured = double(count_ > settle_ ? count_ - settle_ : 0);
    if (!(sum_ > 0) || measured == 0) return 0;
    return bank_->meanSquare(kBand1kHz) / (sum_ / measured);
}

double CalibrationRun::variationDb() const {
    if (intervalLevels_.empty()) return 0;
    const auto [low, high] = std::minmax_element(intervalLevels_.begin(), intervalLevels_.end());
    return *high - *low;
}

std::optional<CalibrationRefusal> CalibrationRun::refusal() const {
    if (!done()) return std::nullopt;
    if (clipped_) return CalibrationRefusal::Clipped;
    if (!(sum_ > 0) || !(bank_->meanSquare(kBand1kHz) > 0)) return CalibrationRefusal::NoSignal;
    if (bandShare() < kMinimumBandShare) return CalibrationRefusal::NoTone;
    if (variationDb() > kMaximumVariationDb) return CalibrationRefusal::Unsteady;
    return std::nullopt;
}

std::string CalibrationRun::refusalReason() const {
    const auto why = refusal();
    if (!why) return {};
    char text[240];
    switch (*why) {
        case CalibrationRefusal::NoSignal:
            return "The microphone gave no signal.";
        case CalibrationRefusal::Clipped:
            return "The input clipped: lower the input gain, or use the 94 dB setting of the "
                   "calibrator, and try again.";
        case CalibrationRefusal::NoTone:
            std::snprintf(text, sizeof text,
                          "No 1 kHz calibrator tone: only %.0f %% of the sound is in the 1 kHz "
                          "band (%.0f %% needed). Fit the calibrator to the microphone, switch it "
                          "on and try again.",
                          100 * bandShare(), 100 * kMinimumBandShare);
            return text;
        case CalibrationRefusal::Unsteady:
            if (variationDb() > 20)
                return "The tone stopped during the calibration: keep the calibrator fitted and "
                       "switched on for the whole 5 s.";
            std::snprintf(text, sizeof text,
                          "The tone was not steady: its level varied by %.2f dB (%.1f dB "
                          "allowed). Hold the calibrator still, away from noise, and try again.",
                          variationDb(), kMaximumVariationDb);
            return text;
    }
    return {};
}

std::optional<double> CalibrationRun::offset() const {
    if (!done() || refusal()) return std::nullopt;
    return reference_ - 10 * std::log10(bank_->meanSquare(kBand1kHz));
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

MicCorrectionResult readMicCorrectionFile(const std::filesystem::path& file, std::string* text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, "it cannot be read"};
    std::ostringstream contents;
    contents << in.rdbuf();
    if (in.bad()) return {std::nullopt, "it cannot be read"};
    std::string all = contents.str();
    MicCorrectionResult parsed = parseMicCorrection(all);
    if (text) *text = std::move(all);
    return parsed;
}

std::string describeMicCorrection(const MicCorrection& correction) {
    if (correction.points.empty()) return "none";
    double low = correction.points.front().second, high = low;
    for (const auto& p : correction.points) {
        low = std::min(low, p.second);
        high = std::max(high, p.second);
    }
    char text[128];
    std::snprintf(text, sizeof text, "%zu point%s, %g to %g Hz, %+.1f to %+.1f dB",
                  correction.points.size(), correction.points.size() == 1 ? "" : "s",
                  correction.points.front().first, correction.points.back().first, low, high);
    return text;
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
