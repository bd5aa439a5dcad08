// The live measurement behind the meter screen; see live_meter.h.
#include "app/meter/live_meter.h"

namespace stagehand::meter {

LiveMeter::LiveMeter(int sampleRate, double calibrationOffset, EventLimit limit,
                     MicCorrection correction)
    : tracker_(limit) {
    MeterSettings settings;
    settings.sampleRate = sampleRate;
    settings.calibrationOffset = calibrationOffset;
    settings.micCorrection = std::move(correction);
    meter_ = std::make_unique<SoundLevelMeter>(settings);
    meter_->onSecond([this](const SecondRecord& r) { onSecond(r); });
}

LiveMeter::~LiveMeter() = default;

void LiveMeter::process(std::span<const float> samples) {
    if (samples.empty()) return;
    if (calibration_ && !calibration_->done()) calibration_->process(samples);
    meter_->process(samples);
}

void LiveMeter::reset() {
    meter_->restart();
    tracker_ = EventLimitTracker(tracker_.limit());
    for (LevelHistory& h : histories_) h.clear();
    lastBands_.reset();
}

void LiveMeter::setCalibrationOffset(double offsetDb) {
    meter_->setCalibrationOffset(offsetDb);
    reset();
}

void LiveMeter::setMicCorrection(MicCorrection correction) {
    MeterSettings settings = meter_->settings();
    settings.micCorrection = std::move(correction);
    meter_ = std::make_unique<SoundLevelMeter>(settings);
    meter_->onSecond([this](const SecondRecord& r) { onSecond(r); });
    reset();
}

void LiveMeter::setLimit(EventLimit limit) {
    tracker_ = EventLimitTracker(limit);
}

void LiveMeter::startCalibration(double referenceDb) {
    calibration_ = std::make_unique<CalibrationRun>(referenceDb, sampleRate());
}

std::optional<LiveMeter::CalibrationResult> LiveMeter::takeCalibrationResult() {
    if (!calibration_ || !calibration_->done()) return std::nullopt;
    CalibrationResult result{calibration_->offset(), calibration_->refusalReason()};
    calibration_.reset();
    return result;
}

bool LiveMeter::startLog(const std::filesystem::path& file, MeasurementLog::Clock::time_point start,
                         std::string* error) {
    stopLog();
    logError_.clear();
    log_ = MeasurementLog::create(file, start, error, MeasurementLog::IfNameTaken::numberAnew);
    if (!log_) return false;
    logFile_ = log_->file();
    return true;
}

void LiveMeter::stopLog() {
    if (log_) log_->sync();
    log_.reset();
}

void LiveMeter::onSecond(const SecondRecord& record) {
    const auto w = std::size_t(tracker_.limit().weighting);
    tracker_.addSecond(record.weightedMeanSquare[w], record.weightedPeak[w]);
    for (Weighting weighting : kAllWeightings) {
        const auto i = std::size_t(weighting);
        histories_[i].add(record.weightedMeanSquare[i], 1);
    }
    lastBands_ = record.bands;
    if (log_ && !log_->append(record, &logError_)) log_.reset();  // the reason stays for the screen
    if (secondListener) secondListener(record);
}

}  // namespace stagehand::meter
