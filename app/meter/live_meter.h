// The live measurement behind the meter screen: the measuring core fed with the microphone's
// samples as they arrive, with what the screen adds around it: an event limit followed second
// by second, the ten-minute history of each weighting, a calibration run on demand and the
// per-second log while it is on. Pure code (no engine); any single thread; one owner.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/meter/calibration.h"
#include "app/meter/event_limit.h"
#include "app/meter/level_history.h"
#include "app/meter/measurement_log.h"
#include "app/meter/sound_level_meter.h"

namespace stagehand::meter {

class LiveMeter {
  public:
    // correction: the microphone's response, taken out ahead of the weightings (none: flat).
    LiveMeter(int sampleRate, double calibrationOffset, EventLimit limit,
              MicCorrection correction = {});
    ~LiveMeter();
    LiveMeter(const LiveMeter&) = delete;
    LiveMeter& operator=(const LiveMeter&) = delete;

    // Samples as they arrive; the meter, a running calibration, the limit, the histories and
    // the log all take them from here.
    void process(std::span<const float> samples);
    // A new measurement on the running signal: levels, limit window and histories start over
    // (the filters and the log go on).
    void reset();

    const SoundLevelMeter& meter() const { return *meter_; }
    // The capture reported clipping: the measurement is overloaded until the next reset.
    void noteOverload() { meter_->noteOverload(); }
    int sampleRate() const { return meter_->settings().sampleRate; }
    double calibrationOffset() const { return meter_->settings().calibrationOffset; }
    // A new offset, which starts a new measurement.
    void setCalibrationOffset(double offsetDb);
    // Measures through a new microphone correction (no points: none) from now on: the meter
    // starts anew (filters included), as does the measurement; the log goes on.
    void setMicCorrection(MicCorrection correction);

    // ---- The event limit ----
    // A new limit starts its window now.
    void setLimit(EventLimit limit);
    const EventLimit& limit() const { return tracker_.limit(); }
    LimitStatus limitStatus() const { return tracker_.status(); }

    // ---- History ----
    const LevelHistory& history(Weighting weighting) const {
        return histories_[std::size_t(weighting)];
    }
    // The one-third-octave levels of the last whole second (dB); none before the first.
    const std::optional<std::array<double, kBandCount>>& lastSecondBands() const {
        return lastBands_;
    }

    // ---- Calibration ----
    // Measures the next CalibrationRun::kSeconds of signal against a reference of this level.
    void startCalibration(double referenceDb);
    void cancelCalibration() { calibration_.reset(); }
    bool calibrating() const { return calibration_ != nullptr; }
    double calibrationProgress() const { return calibration_ ? calibration_->progress() : 0; }
    // How a run ended: its offset, or none and the reason it was refused.
    struct CalibrationResult {
        std::optional<double> offset;
        std::string refusal;  // CalibrationRun::refusalReason(); empty with an offset
    };
    // Once a run has ended, its result; the run is then over. Nothing while a run goes on or
    // when none was started.
    std::optional<CalibrationResult> takeCalibrationResult();

    // ---- The per-second log ----
    // Opens a new log file (named after file, numbered when that name is taken: see logFile());
    // false, with the reason in error, when it cannot be made.
    bool startLog(const std::filesystem::path& file, MeasurementLog::Clock::time_point start,
                  std::string* error);
    // Closes the log (synced); the file stays as the last log.
    void stopLog();
    bool logging() const { return log_ != nullptr; }
    // The file of the log running now, or of the last one; empty before any.
    const std::filesystem::path& logFile() const { return logFile_; }
    // Why the log stopped on its own (a failed write); cleared by the next start.
    const std::string& logError() const { return logError_; }

    // Called with every whole second after the meter's own upkeep (sharing it live).
    std::function<void(const SecondRecord&)> secondListener;

  private:
    void onSecond(const SecondRecord& record);

    std::unique_ptr<SoundLevelMeter> meter_;
    EventLimitTracker tracker_;
    std::array<LevelHistory, kWeightingCount> histories_;
    std::optional<std::array<double, kBandCount>> lastBands_;
    std::unique_ptr<CalibrationRun> calibration_;
    std::unique_ptr<MeasurementLog> log_;
    std::filesystem::path logFile_;
    std::string logError_;
};

}  // namespace stagehand::meter
