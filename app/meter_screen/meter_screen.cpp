// The sound level meter screen's controller; see meter_screen.h.
#include "app/meter_screen/meter_screen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>

#include "app/capture/capture_reader.h"
#include "app/common/load_file.h"
#include "app/dialogs/message_box.h"
#include "app/look/theme.h"
#include "app/meter/history_graph.h"
#include "app/meter/live_meter.h"
#include "app/meter/meter_settings.h"
#include "app/navigation/stored_settings.h"
#include "app/report/show_log.h"
#include "app/report/show_summary.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/folder_opener.h"
#include "engine/platform/vibration.h"
#include "engine/render/text/number_format.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {
namespace {

using meter::Weighting;

constexpr const char* kNoMicrophoneText =
    "No microphone: the meter hears nothing. Connect one and open the meter again.";
constexpr const char* kHelpText = "TEXT/MeterHelp";
constexpr const char* kUncalibratedForecastText = "Calibrate the meter to forecast the limit.";
constexpr const char* kMicrophoneGoneText = "The microphone went away: the meter hears nothing.";

// The span of levels the graph and the bars show: calibrated dB SPL, or dB re full scale.
struct LevelSpan {
    float bottom, range;
};
LevelSpan levelSpan(bool calibrated) {
    return calibrated ? LevelSpan{30, 100} : LevelSpan{-100, 100};
}

void setText(const Ref<TextLabel>& label, const std::string& text) {
    if (TextLabel* l = label.get(); l && l->text != text) l->text = text;
}

// "+1.5 dB" / "-0.3 dB" in the user's number format.
std::string signedDecibels(double db) {
    const std::string digits = formatFixed(float(db), 1);
    return (digits.front() == '-' ? digits : "+" + digits) + " dB";
}

void highlight(const Ref<UiImage>& image, bool on) {
    if (UiImage* i = image.get()) i->color = on ? theme::kAccent : theme::kButton;
}

}  // namespace

MeterScreen::MeterScreen() = default;

MeterScreen::MeterScreen(const MeterScreen& other) : Component(other), elements(other.elements) {}

MeterScreen::~MeterScreen() = default;

void MeterScreen::onStart() {
    const std::optional<StoredCalibration> stored = storedCalibration(storedSettings());
    calibrated_ = stored.has_value();
    std::optional<meter::MicCorrection> correction = storedMicCorrection(storedSettings());
    if (correction)
        log::info("Sound level meter: microphone correction " +
                      storedMicCorrectionName(storedSettings()).value_or("(unnamed)") + " in use",
                  &object());
    live_ = std::make_unique<meter::LiveMeter>(kSampleRate, stored ? stored->offsetDb : 0,
                                               kLimitPresets[limitPreset_],
                                               correction.value_or(meter::MicCorrection{}));
    microphone_ = std::make_unique<CaptureReader>();
    AudioSystem* audio = world().service<AudioSystem>();
    heard_ = audio && microphone_->start(*audio, kSampleRate, kClipSeconds);
    if (!heard_) {
        log::warning("Sound level meter: no microphone to measure; the screen shows no levels",
                     &object());
        say(kNoMicrophoneText);
    }
    rangeTop_ = storedMicLinearRangeTop(storedSettings());
    refreshButtons();
    refreshCalibration();
    refresh();
}

void MeterScreen::onDestroyed() {
    if (live_) live_->stopLog();
    if (microphone_) microphone_->stop();
}

void MeterScreen::onFrame() {
    if (!live_) return;
    const float seconds = world().clock().frameSeconds;
    if (heard_) {
        const CaptureBlock block = microphone_->read();
        if (block.overload) live_->noteOverload();
        live_->process(block.samples);
        if (microphone_->state() != CaptureState::Running) {
            heard_ = false;
            say(kMicrophoneGoneText);
        }
    }
    if (live_->calibrating()) finishCalibration();
    if (logging_ && !live_->logging()) {
        // A write failed: the log closed itself.
        logging_ = false;
        log::warning("Sound level meter: the log stopped: " + live_->logError(), &object());
        say("The log stopped: " + live_->logError());
        refreshButtons();
    }
    sinceRefresh_ += seconds;
    sinceReading_ += seconds;
    if (sinceReading_ >= kDisplaySeconds[displayRate_]) {
        sinceReading_ = 0;
        readingDue_ = true;
    }
    if (sinceRefresh_ >= kRefreshSeconds) refresh();
}

void MeterScreen::say(const std::string& text) {
    setText(elements.status, text);
}

void MeterScreen::refresh() {
    sinceRefresh_ = 0;
    const meter::SoundLevelMeter& meter = live_->meter();
    const auto levelText = [lower = meter.lowerLimit()](double db) {
        return stagehand::levelText(db, lower);
    };
    const meter::WeightedLevels levels = meter.levels(weighting_);
    const double timeWeighted = time_ == TimeWeighting::Fast ? levels.fast : levels.slow;
    // The large reading (with its name) and its companion change at the display rate, unless
    // held.
    const bool newReading = readingDue_ && !hold_;
    readingDue_ = false;
    if (newReading) {
        setText(elements.readingLabel, stagehand::readingName(weighting_, kind_, time_));
        setText(elements.readingValue,
                levelText(kind_ == ReadingKind::Integrated ? levels.leq : timeWeighted));
    }
    setText(elements.maxText,
            maxName(weighting_, time_) + " " +
                levelText(time_ == TimeWeighting::Fast ? levels.fastMax : levels.slowMax) + " dB");
    setText(elements.peakText, "LCpeak " + levelText(meter.levels(Weighting::C).peak) + " dB");
    // Beside the large reading, the other of the two: Leq or the time-weighted level.
    const ReadingKind other =
        kind_ == ReadingKind::Integrated ? ReadingKind::TimeWeighted : ReadingKind::Integrated;
    if (newReading)
        setText(elements.leqText,
                stagehand::readingName(weighting_, other, time_) + " " +
                    levelText(other == ReadingKind::Integrated ? levels.leq : timeWeighted) +
                    " dB");
    if (SceneObject* b = elements.badge.get()) b->setActive(!calibrated_);
    if (SceneObject* o = elements.overload.get()) o->setActive(meter.overloaded());
    // The microphone takes the unweighted sound: its level against the linear range.
    const std::string range =
        linearRangeText(meter.levels(Weighting::Z).fast, rangeTop_, calibrated_);
    if (range.empty() == aboveRange_) {
        aboveRange_ = !range.empty();
        if (aboveRange_)
            log::warning("Sound level meter: the level is above the microphone's rated range (" +
                             formatFixed(float(rangeTop_), 0) + " dB SPL): readings may be low",
                         &object());
        else
            log::info("Sound level meter: the level is back within the microphone's rated range",
                      &object());
    }
    setText(elements.fault, joinFaults(inputFaultText(meter.nonFiniteSamples()), range));
    if (live_->calibrating())
        say("Calibrating against " + formatFixed(float(calibrationReference_), 0) +
            " dB: " + formatFixed(float(live_->calibrationProgress() * 100), 0) + " %");
    refreshLimit();
    refreshHistory();
    refreshBars();
}

void MeterScreen::refreshLimit() {
    const meter::EventLimit& limit = live_->limit();
    const meter::LimitStatus s = live_->limitStatus();
    setText(elements.limitLabel, stagehand::limitName(limit));
    const double lower = live_->meter().lowerLimit();
    setText(elements.limitValue, limitValueText(limit, s, lower, calibrated_));
    // Against a limit in dB SPL, levels re full scale forecast nothing.
    setText(elements.forecast, calibrated_ ? forecastText(s, lower) : kUncalibratedForecastText);
    // Each new exceedance raises the alarm, which stays until the user acknowledges it.
    if (s.exceeded && !limitExceeded_) {
        limitAlarm_ = true;
        platform::vibrate(kAlarmVibrationSeconds);  // felt as well as seen
    }
    limitExceeded_ = s.exceeded;
    if (UiImage* panel = elements.limitPanel.get())
        panel->color = limitAlarm_ ? theme::kLevelHigh : theme::kPanel;
    if (SceneObject* ack = elements.limitAck.get()) ack->setActive(limitAlarm_);
    const bool windowed = limit.metric == meter::LimitMetric::Leq && s.windowLength > 0;
    setText(elements.limitWindow,
            windowed ? windowText(s.windowElapsed, s.windowLength) : "over the whole measurement");
    if (UiRect* fill = elements.windowFill.get()) {
        const double fraction =
            windowed ? std::clamp(s.windowElapsed / s.windowLength, 0.0, 1.0) : 0.0;
        fill->size.x = float(fraction) * elements.windowTrackWidth;
        if (UiImage* image = fill->object().find<UiImage>())
            image->color = s.exceeded          ? theme::kLevelHigh
                           : s.reachedInWindow ? theme::kLevelMid
                                               : theme::kLevelLow;
    }
}

void MeterScreen::refreshHistory() {
    const LevelSpan span = levelSpan(calibrated_);
    const meter::LevelHistory& history = live_->history(weighting_);
    historyLevels_.resize(history.points());
    history.levels(historyLevels_, span.bottom);
    if (HistoryGraph* g = elements.graph.get()) {
        // Only the points so far: the graph leaves the rest of its width empty.
        g->values.assign(historyLevels_.end() - std::ptrdiff_t(history.filled()),
                         historyLevels_.end());
        g->spanPoints = history.points();
        g->bottomDb = span.bottom;
        g->rangeDb = span.range;
    }
    setText(elements.graphTop, formatFixed(span.bottom + span.range, 0) + " dB");
    setText(elements.graphBottom, formatFixed(span.bottom, 0) + " dB");
}

void MeterScreen::refreshBars() {
    const LevelSpan span = levelSpan(calibrated_);
    const auto& bands = live_->lastSecondBands();
    for (std::size_t i = 0; i < elements.bars.size(); ++i) {
        UiRect* bar = elements.bars[i].get();
        if (!bar) continue;
        const double db = bands && i < bands->size() ? (*bands)[i] : -1e300;
        const double fraction =
            std::clamp((db - double(span.bottom)) / double(span.range), 0.0, 1.0);
        bar->size.y = std::max(2.0f, float(fraction) * elements.barsHeight);
    }
}

void MeterScreen::refreshButtons() {
    for (std::size_t i = 0; i < elements.weightingButtons.size(); ++i)
        highlight(elements.weightingButtons[i], std::size_t(weighting_) == i);
    highlight(elements.timeButtons[0],
              kind_ == ReadingKind::TimeWeighted && time_ == TimeWeighting::Fast);
    highlight(elements.timeButtons[1],
              kind_ == ReadingKind::TimeWeighted && time_ == TimeWeighting::Slow);
    highlight(elements.timeButtons[2], kind_ == ReadingKind::Integrated);
    for (std::size_t i = 0; i < elements.limitButtons.size(); ++i)
        highlight(elements.limitButtons[i], limitPreset_ == i);
    setText(elements.logButton, live_ && live_->logging() ? "Stop log" : "Start log");
    setText(elements.rateButton, formatFixed(kDisplaySeconds[displayRate_], 1) + " s");
    highlight(elements.holdButton, hold_);
    setText(elements.rangeButton, "Mic range " + formatFixed(float(rangeTop_), 0) + " dB");
}

// A change of what the large reading shows shows it at once.
void MeterScreen::selectWeighting(Weighting weighting) {
    weighting_ = weighting;
    readingDue_ = true;
    refreshButtons();
    if (live_) refresh();
}

void MeterScreen::selectTime(TimeWeighting time) {
    time_ = time;
    readingDue_ = true;
    kind_ = ReadingKind::TimeWeighted;
    refreshButtons();
    if (live_) refresh();
}

void MeterScreen::selectIntegrated() {
    kind_ = ReadingKind::Integrated;
    readingDue_ = true;
    refreshButtons();
    if (live_) refresh();
}

void MeterScreen::selectLimit(std::size_t preset) {
    if (preset >= kLimitPresets.size() || !live_) return;
    limitPreset_ = preset;
    live_->setLimit(kLimitPresets[preset]);
    refreshButtons();
    refresh();
}

void MeterScreen::calibrate(double referenceDb) {
    if (!live_) return;
    if (!heard_) {
        say("No microphone to calibrate with.");
        return;
    }
    calibrationReference_ = referenceDb;
    live_->startCalibration(referenceDb);
    refresh();
}

void MeterScreen::finishCalibration() {
    const auto result = live_->takeCalibrationResult();
    if (!result) return;
    if (!result->offset) {
        say("Calibration refused: " + result->refusal + " Nothing was stored.");
        log::info("Sound level meter: calibration refused: " + result->refusal, &object());
        return;
    }
    // The user sees the new offset against the one in use and decides.
    const double offset = *result->offset;
    std::string message = "New offset " + formatFixed(float(offset), 1) + " dB";
    if (calibrated_)
        message += ", a change of " + signedDecibels(offset - live_->calibrationOffset()) +
                   " from " + formatFixed(float(live_->calibrationOffset()), 1) + " dB";
    else
        message += " (the meter was not calibrated)";
    say("Calibration measured: confirm to save it.");
    MessageBox::Show(
        world(), message + ".\nSave this calibration?", theme::accented("Calibration"),
        [ref = Ref<MeterScreen>(*this), offset](DialogResult r) {
            MeterScreen* s = ref.get();
            if (!s) return;
            if (r == DialogResult::Yes)
                s->saveCalibration(offset);
            else
                s->say("Calibration discarded: nothing was stored.");
        },
        MessageBoxButtons::YesNo);
}

void MeterScreen::saveCalibration(double offsetDb) {
    if (!live_) return;
    if (!storeCalibration(storedSettings(), offsetDb, calibrationDateNow()))
        log::warning(
            "Sound level meter: the calibration could not be stored; it holds until the screen "
            "closes",
            &object());
    live_->setCalibrationOffset(offsetDb);
    calibrated_ = true;
    say("Calibrated against " + formatFixed(float(calibrationReference_), 0) + " dB: offset " +
        formatFixed(float(offsetDb), 1) + " dB");
    refreshCalibration();
    refresh();
}

void MeterScreen::undoCalibration() {
    if (!live_) return;
    if (!stagehand::undoCalibration(storedSettings())) {
        say("No earlier calibration to go back to.");
        return;
    }
    const auto restored = storedCalibration(storedSettings());
    calibrated_ = restored.has_value();
    live_->setCalibrationOffset(restored ? restored->offsetDb : 0);
    say("Calibration undone: the earlier offset is back.");
    refreshCalibration();
    refresh();
}

void MeterScreen::refreshCalibration() {
    const SettingsStore& store = storedSettings();
    const auto current = calibrated_ ? storedCalibration(store) : std::nullopt;
    std::string text = "Not calibrated";
    if (current)
        text = "Offset " + formatFixed(float(current->offsetDb), 1) + " dB" +
               (current->date.empty() ? "" : ", " + current->date);
    else if (calibrated_)
        text = "Offset " + formatFixed(float(live_->calibrationOffset()), 1) + " dB (not stored)";
    setText(elements.calibration, text);
    if (SceneObject* undo = elements.undoButton.get())
        undo->setActive(storedPreviousCalibration(store).has_value());
}

void MeterScreen::toggleLog() {
    if (!live_) return;
    if (live_->logging()) {
        live_->stopLog();
        logging_ = false;
        say("Log saved: " + live_->logFile().filename().string());
    } else {
        const auto now = meter::MeasurementLog::Clock::now();
        std::string error;
        logging_ = live_->startLog(meter::MeasurementLog::defaultPath(now), now, &error);
        if (logging_) {
            say("Logging to " + live_->logFile().filename().string());
        } else {
            log::warning("Sound level meter: cannot start the log: " + error, &object());
            say("Cannot start the log: " + error);
        }
    }
    refreshButtons();
}

void MeterScreen::nextDisplayRate() {
    displayRate_ = (displayRate_ + 1) % kDisplaySeconds.size();
    sinceReading_ = 0;
    readingDue_ = true;
    refreshButtons();
    if (live_) refresh();
}

void MeterScreen::toggleHold() {
    hold_ = !hold_;
    readingDue_ = true;
    refreshButtons();
    if (live_) refresh();
}

void MeterScreen::askReset() {
    if (!live_) return;
    MessageBox::Show(
        world(), "Clear LAeq, the maxima, the dose and the history, and start a new measurement?",
        theme::accented("New measurement"),
        [ref = Ref<MeterScreen>(*this)](DialogResult r) {
            if (MeterScreen* s = ref.get(); s && r == DialogResult::Yes) s->resetMeasurement();
        },
        MessageBoxButtons::YesNo);
}

void MeterScreen::resetMeasurement() {
    if (!live_) return;
    live_->reset();
    limitAlarm_ = limitExceeded_ = false;
    readingDue_ = true;
    say("A new measurement started.");
    refresh();
}

void MeterScreen::acknowledgeLimit() {
    limitAlarm_ = false;
    if (live_) refresh();
}

void MeterScreen::exportLog() {
    if (!live_ || live_->logFile().empty()) {
        say("No log to export yet: start a log first.");
        return;
    }
    const std::filesystem::path file = live_->logFile();
    MessageBox::Show(world(), "The measurement log is saved as\n" + file.string(),
                     theme::accented("Measurement log"), nullptr, MessageBoxButtons::OK);
    platform::openFolder(file.parent_path());
    say("Exported: " + file.filename().string());
}

void MeterScreen::showReport() {
    if (!live_ || live_->logFile().empty()) {
        say("No log to report yet: start a log first.");
        return;
    }
    const std::filesystem::path file = live_->logFile();
    std::ifstream in(file, std::ios::binary);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why = "it cannot be read";
    const std::optional<report::ShowLog> log =
        in.bad() ? std::nullopt : report::parseShowLog(csv, &why);
    if (!log) {
        log::warning("Sound level meter: no report of " + file.string() + ": " + why, &object());
        say("No report: the log " + why);
        return;
    }
    const report::ShowSummary summary =
        report::summarise(*log, report::ReportLimits{}, meter::kDose85Exchange3);
    MessageBox::Show(world(),
                     file.filename().string() + "\n" + report::summaryText(*log, summary) +
                         "The PDF: stagehand report " + file.string() + " --pdf REPORT.pdf",
                     theme::accented("Show report"), nullptr, MessageBoxButtons::OK);
}

void MeterScreen::nextMicRange() {
    const auto* begin = std::begin(kMicLinearRangeTops);
    const auto* end = std::end(kMicLinearRangeTops);
    const auto* at = std::find(begin, end, rangeTop_);
    rangeTop_ = at == end || at + 1 == end ? *begin : *(at + 1);
    if (!storeMicLinearRangeTop(storedSettings(), rangeTop_))
        log::warning("Sound level meter: the microphone's range could not be stored", &object());
    say("The microphone is linear up to " + formatFixed(float(rangeTop_), 0) + " dB SPL.");
    refreshButtons();
    if (live_) refresh();
}

void MeterScreen::chooseMicCorrection() {
    if (!live_) return;
    const SettingsStore& store = storedSettings();
    const std::optional<std::string> inUse = storedMicCorrectionName(store);
    const std::filesystem::path file = micCorrectionImportPath(store);
    const std::string question =
        inUse ? "Microphone correction in use: " + *inUse + ".\nMeasure without it?"
              : "No microphone correction is in use.\nImport one from " + file.string() + "?";
    MessageBox::Show(
        world(), question, theme::accented("Microphone correction"),
        [ref = Ref<MeterScreen>(*this), forget = inUse.has_value(), file](DialogResult r) {
            MeterScreen* s = ref.get();
            if (!s || r != DialogResult::Yes) return;
            std::string error;
            if (forget) {
                forgetMicCorrection(storedSettings());
            } else if (!importMicCorrection(storedSettings(), file, &error)) {
                s->say(error);
                return;
            }
            s->applyMicCorrection();
        },
        MessageBoxButtons::YesNo);
}

void MeterScreen::applyMicCorrection() {
    if (!live_) return;
    const std::optional<meter::MicCorrection> correction = storedMicCorrection(storedSettings());
    live_->setMicCorrection(correction.value_or(meter::MicCorrection{}));
    const std::string name = storedMicCorrectionName(storedSettings()).value_or("none");
    log::info("Sound level meter: microphone correction " + name + " in use", &object());
    say("Microphone correction: " + name + ". A new measurement started.");
    readingDue_ = true;
    refresh();
}

void MeterScreen::showHelp() {
    MessageBox::Show(world(), LoadFile().text(kHelpText), theme::accented("Sound Level Meter"),
                     nullptr, MessageBoxButtons::OK);
}

}  // namespace stagehand
