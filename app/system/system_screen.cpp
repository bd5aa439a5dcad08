// The system measurement screen's controller; see system_screen.h.
#include "app/system/system_screen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <system_error>

#include "app/capture/capture_reader.h"
#include "app/dialogs/message_box.h"
#include "app/look/theme.h"
#include "app/meter/measurement_log.h"
#include "app/system/generator_feed.h"
#include "app/system/measurement_export.h"
#include "app/system/measurement_plot.h"
#include "app/system/system_measurement.h"
#include "engine/audio/audio_context.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/realtime/mix_renderer.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/folder_opener.h"
#include "engine/render/render_service.h"
#include "engine/render/text/number_format.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"

namespace stagehand {
namespace {

using system::SignalKind;
using system::Smoothing;

// nextSignal() steps through this order and goes back to the first after the last.
constexpr std::array<SignalKind, 5> kSignals = {SignalKind::Pink, SignalKind::White,
                                                SignalKind::PeriodicPink, SignalKind::Sweep,
                                                SignalKind::Sine};
constexpr std::array<Smoothing, 6> kSmoothings = {Smoothing::None,     Smoothing::Octave48,
                                                  Smoothing::Octave24, Smoothing::Octave12,
                                                  Smoothing::Octave6,  Smoothing::Octave3};
constexpr std::array<int, 4> kAverages = {4, 16, 64, 0};  // 0: exponential over 16 frames
constexpr std::array<double, 4> kThresholds = {0.3, 0.5, 0.7, 0.9};
// The longest equals SystemMeasurement::kResponseSeconds, the length asked for when a sweep is
// analysed.
constexpr std::array<double, 4> kZoomSeconds = {0.05, 0.2, 0.5, 2.0};
constexpr std::array<double, 5> kSweepSeconds = {1, 2, 5, 10, 20};
constexpr double kLowestDbfs = -60;
constexpr double kLowHz = 20, kHighHz = 20000;

constexpr Color kCoherence{0.45f, 0.75f, 0.95f, 1};
constexpr Color kDimmed{0.42f, 0.43f, 0.46f, 1};

// Writes only on a change, so a refresh that comes to the same text leaves the label alone. A
// reference that leads to no label is skipped.
void setText(const Ref<TextLabel>& label, const std::string& text) {
    if (TextLabel* l = label.get(); l && l->text != text) l->text = text;
}

std::string fixed(double value, int decimals) {
    return formatFixed(float(value), decimals);
}

const char* signalName(SignalKind kind) {
    switch (kind) {
        case SignalKind::Pink:
            return "Pink noise";
        case SignalKind::White:
            return "White noise";
        case SignalKind::PeriodicPink:
            return "Periodic pink";
        case SignalKind::Sweep:
            return "Sweep";
        case SignalKind::Sine:
            return "Sine 1 kHz";
    }
    return "";
}

// x of a frequency on the plots' logarithmic axis, 0..1.
float frequencyX(double hz) {
    // 20 Hz gives 0, 200 Hz a third, 2 kHz two thirds and 20 kHz 1.
    return float(std::log(hz / kLowHz) / std::log(kHighHz / kLowHz));
}

// Lines at 100 to 900 Hz, at 1 to 9 kHz and at 10 kHz, then 20 and 50 Hz by hand. The strict
// comparison drops 20 kHz and the multiples above it.
std::vector<float> frequencyGrid() {
    std::vector<float> x;
    for (double decade = 100; decade <= 10000; decade *= 10)
        for (int m = 1; m <= 9; ++m)
            if (decade * m > kLowHz && decade * m < kHighHz) x.push_back(frequencyX(decade * m));
    x.push_back(frequencyX(20));
    x.push_back(frequencyX(50));
    return x;
}

std::string figure(const std::optional<double>& value, int decimals) {
    return value ? fixed(*value, decimals) : "short";
}

}  // namespace

SystemScreen::SystemScreen() {
    sweep.seconds = 2;
}

// Copies what the user sets up: the elements, the sweep, the signal and the level. The session
// (measurement, microphone, feed) is not shared with the copy; onStart() and start() make its own.
SystemScreen::SystemScreen(const SystemScreen& other)
    : Component(other),
      elements(other.elements),
      sweep(other.sweep),
      kind_(other.kind_),
      levelDbfs_(other.levelDbfs_) {}

SystemScreen::~SystemScreen() = default;

void SystemScreen::onStart() {
    AudioSystem* audio = world().service<AudioSystem>();
    // Two flags carry what was found here: output_ says whether a generator can be heard at all,
    // heard_ whether there are two streams to compare. With no audio service the rate falls back
    // to 48000, so the measurement still exists and the buttons work.
    output_ = audio && audio->running();
    rate_ = audio ? audio->outputSampleRate() : 48000;
    measurement_ = std::make_unique<system::SystemMeasurement>(rate_);
    measurement_->transfer().setSmoothing(kSmoothings[smoothing_]);
    microphone_ = std::make_unique<CaptureReader>();
    // The microphone is tried only with a running output, whose tap supplies the reference. The
    // short circuit also keeps a null audio from being dereferenced here and on the next line.
    heard_ = output_ && microphone_->start(*audio, rate_, kClipSeconds);
    // Frames the output wrote before this moment are passed over, so the reference starts at about
    // the time the microphone does.
    if (heard_) referenceNext_ = audio->context()->renderer().outputTap().framesWritten();
    if (!output_) {
        log::warning("System measurement: no audio output; the generator cannot play", &object());
        say("No audio output: the generator cannot play, so nothing is measured.");
    } else if (!heard_) {
        log::warning("System measurement: no microphone to measure with", &object());
        say("No microphone: the generator plays, but nothing is measured.");
    } else {
        say("Choose a signal and a level, then Start.");
    }
    for (MeasurementPlot* plot : {elements.magnitude.get(), elements.phase.get()})
        if (plot) plot->gridX = frequencyGrid();
    selectView(view_);
    refreshButtons();
    refresh();
}

void SystemScreen::onDestroyed() {
    if (SoundSource* s = elements.generator.get()) s->stop();
    microphone_.reset();
}

// Does nothing until onStart() has made the measurement. The streams are taken on each frame while
// heard_ holds, but analysis and drawing wait until kRefreshSeconds have added up in
// sinceRefresh_, which refresh() sets back to zero.
void SystemScreen::onFrame() {
    if (!measurement_) return;
    if (heard_) takeStreams();
    if (exportPending_) {
        // The screenshot was taken at the end of the last frame, before this box covers it.
        exportPending_ = false;
        std::string list;
        for (const std::string& name : exported_) list += "\n" + name;
        MessageBox::Show(world(), "Saved in " + exportFolder_.string() + ":" + list,
                         theme::accented("System measurement"), nullptr, MessageBoxButtons::OK);
        platform::openFolder(exportFolder_);
    }
    sinceRefresh_ += world().clock().frameSeconds;
    if (sinceRefresh_ >= kRefreshSeconds) refresh();
}

// Queues whatever each side has delivered and passes on as much as both have; the rest waits for
// the next frame. With 800 reference and 750 microphone samples, 750 pairs go to the measurement
// and 50 reference samples stay.
void SystemScreen::takeStreams() {
    AudioSystem* audio = world().service<AudioSystem>();
    if (!audio) return;
    const CaptureBlock block = microphone_->read();
    measured_.insert(measured_.end(), block.samples.begin(), block.samples.end());
    const auto& tap = audio->context()->renderer().outputTap();
    const std::uint64_t written = tap.framesWritten();
    // referenceNext_ is the first tap frame not yet taken. Moving it to written, the same count
    // the copy was sized by, makes sure that frames arriving during the copy are left for the next
    // call.
    const auto frames = std::size_t(written - referenceNext_);
    stereo_.resize(frames * 2);
    tap.copyRange(referenceNext_, frames, stereo_.data());
    referenceNext_ = written;
    // Left and right are averaged into the one reference channel, so full scale on both stays full
    // scale, and a signal on one side alone counts half.
    for (std::size_t i = 0; i + 1 < stereo_.size(); i += 2)
        reference_.push_back(0.5f * (stereo_[i] + stereo_[i + 1]));
    // A side that stalls (a capture that delivers nothing) must not make the other pile up: past
    // a clip's length the oldest samples go.
    const auto most = std::size_t(kClipSeconds) * std::size_t(rate_);
    for (std::vector<float>* side : {&reference_, &measured_})
        if (side->size() > most) side->erase(side->begin(), side->end() - std::ptrdiff_t(most));
    const std::size_t paired = std::min(reference_.size(), measured_.size());
    if (paired > 0) {
        measurement_->write(reference_.data(), measured_.data(), paired);
        reference_.erase(reference_.begin(), reference_.begin() + std::ptrdiff_t(paired));
        measured_.erase(measured_.begin(), measured_.begin() + std::ptrdiff_t(paired));
    }
    // Looked at after the last block has been handed over, so what came before the capture ended
    // is still measured. With heard_ false onFrame() no longer calls this, while the generator
    // plays on.
    if (microphone_->state() != CaptureState::Running) {
        heard_ = false;
        say("The microphone went away: nothing more is measured.");
    }
}

void SystemScreen::say(const std::string& text) {
    setText(elements.status, text);
}

// ---- Actions ----

void SystemScreen::selectView(SystemView view) {
    view_ = view;
    // Leaves one page active and its button in the accent colour; pages and buttons that are not
    // set are skipped. onStart() calls this too, to bring the pages in line with view_.
    for (std::size_t i = 0; i < kSystemViewCount; ++i) {
        if (SceneObject* page = elements.pages[i].get()) page->setActive(i == std::size_t(view));
        if (UiImage* b = elements.viewButtons[i].get())
            b->color = i == std::size_t(view) ? theme::kAccent : theme::kButton;
    }
}

void SystemScreen::nextSignal() {
    const auto at =
        std::size_t(std::find(kSignals.begin(), kSignals.end(), kind_) - kSignals.begin());
    kind_ = kSignals[(at + 1) % kSignals.size()];
    // feed_ was built for the previous kind and cannot change over, so the signal stops and the
    // new kind takes effect at the next start().
    if (playing_) stop();
    refreshButtons();
}

void SystemScreen::changeLevel(double stepDb) {
    // Held between -60 and 0 dBFS. A feed that exists gets the level at once, and start() hands
    // the kept value to the next one.
    levelDbfs_ = std::clamp(levelDbfs_ + stepDb, kLowestDbfs, 0.0);
    if (feed_) feed_->setLevelDbfs(levelDbfs_);
    refreshButtons();
}

// The same button starts and stops. Stopping happens at once; starting goes through the question,
// and only a Yes reaches start().
void SystemScreen::askStart() {
    if (playing_) {
        stop();
        return;
    }
    if (!output_) {
        say("No audio output: the generator cannot play, so nothing is measured.");
        return;
    }
    const std::string level = fixed(levelDbfs_, 0) + " dBFS";
    MessageBox::Show(
        world(),
        std::string(signalName(kind_)) + " at " + level +
            " will play through the output, rising over the first " +
            fixed(system::SignalGenerator::kRampUpSeconds, 0) +
            " s. Turn the amplifiers down before you start, so nobody blows a "
            "tweeter. Start now?",
        theme::accented("Loud signal"),
        [ref = Ref<SystemScreen>(*this)](DialogResult r) {
            // The answer comes later, when the screen may be gone, so the callback holds a Ref and
            // looks the screen up again instead of keeping this.
            if (SystemScreen* s = ref.get(); s && r == DialogResult::Yes) s->start();
        },
        MessageBoxButtons::YesNo);
}

void SystemScreen::start() {
    SoundSource* source = elements.generator.get();
    if (!source || !measurement_) return;
    system::GeneratorSettings settings;
    settings.kind = kind_;
    settings.levelDbfs = levelDbfs_;
    settings.period = system::SystemMeasurement::kFftSize;
    settings.sweep = sweep;
    // Each start makes a new feed from the current settings. The screen keeps a share of it so
    // that later level and mute changes reach the signal while it plays; the mute is set before
    // play() so that a muted screen does not start as an unmuted one.
    feed_ = std::make_shared<system::GeneratorFeed>(settings, rate_);
    feed_->setMuted(muted_);
    source->setSignal(feed_);
    source->play();
    playing_ = true;
    // Must come before startSweep(), because reset() drops the sweep and its recordings. It also
    // clears the averages, so frames of the previous signal do not mix with the new one.
    measurement_->reset();
    // The inverse filter is made now, while the sweep plays, so the analysis at its end is quick.
    if (kind_ == SignalKind::Sweep) measurement_->startSweep(sweep);
    say(std::string(signalName(kind_)) + " playing.");
    refreshButtons();
}

// The measurement is left alone, so the averages and the last response can still be read, redrawn
// and exported after the signal ends.
void SystemScreen::stop() {
    if (SoundSource* s = elements.generator.get()) s->stop();
    playing_ = false;
    say("Stopped.");
    refreshButtons();
}

void SystemScreen::toggleMute() {
    muted_ = !muted_;
    // Works while nothing plays as well: muted_ is kept, and start() passes it to the next feed.
    if (feed_) feed_->setMuted(muted_);
    refreshButtons();
}

void SystemScreen::nextSmoothing() {
    smoothing_ = (smoothing_ + 1) % kSmoothings.size();
    if (measurement_) measurement_->transfer().setSmoothing(kSmoothings[smoothing_]);
    refreshButtons();
}

void SystemScreen::nextAveraging() {
    averaging_ = (averaging_ + 1) % kAverages.size();
    if (measurement_) {
        const int n = kAverages[averaging_];
        measurement_->transfer().setAveraging(
            n > 0 ? system::Averaging::Count : system::Averaging::Exponential, n > 0 ? n : 16);
    }
    refreshButtons();
}

void SystemScreen::nextThreshold() {
    threshold_ = (threshold_ + 1) % kThresholds.size();
    refreshButtons();
    // The threshold decides only which points are dimmed, so the curves are redrawn from the
    // averages at hand without a new analysis.
    refreshTransfer();
}

void SystemScreen::toggleScale() {
    dbScale_ = !dbScale_;
    refreshButtons();
    // refresh() redraws the response only when a sweep has just been analysed, so a change of
    // scale or zoom has to ask for it here.
    refreshImpulse();
}

void SystemScreen::nextZoom() {
    zoom_ = (zoom_ + 1) % kZoomSeconds.size();
    refreshButtons();
    refreshImpulse();
}

void SystemScreen::nextSweepLength() {
    // The length is looked up by exact comparison, so 2 goes on to 5 and 20 wraps to 1. A length
    // that is not in the list gives index 5, and (5 + 1) % 5 continues at 2 s. The next start()
    // passes the new length to both the generator and the measurement.
    const auto at =
        std::size_t(std::find(kSweepSeconds.begin(), kSweepSeconds.end(), sweep.seconds) -
                    kSweepSeconds.begin());
    sweep.seconds = kSweepSeconds[(at + 1) % kSweepSeconds.size()];
    refreshButtons();
}

void SystemScreen::changeTemperature(double stepCelsius) {
    if (!measurement_) return;
    // Temperature affects the speed of sound and so the metres shown, not the delay in
    // milliseconds; nothing needs to be measured again.
    measurement_->temperature = std::clamp(measurement_->temperature + stepCelsius, -20.0, 50.0);
    refreshDelay();
}

void SystemScreen::applyDelay() {
    if (!measurement_) return;
    // Searches again instead of using the delay on display, so what is applied belongs to the
    // averages as they are now. findDelay() also stores its result, which is what the
    // measurement's applyDelay() then uses.
    const system::DelayEstimate found = measurement_->findDelay();
    if (!found.found) {
        say("No delay found yet: play a signal first.");
        return;
    }
    measurement_->applyDelay();
    say("Delay of " + fixed(found.seconds * 1000, 3) + " ms taken out of the phase.");
    refreshDelay();
}

void SystemScreen::toggleTracking() {
    if (!measurement_) return;
    // Only the flag changes here. The following itself happens in SystemMeasurement::update(),
    // which refresh() calls.
    measurement_->setTracking(!measurement_->tracking());
    refreshButtons();
}

void SystemScreen::exportMeasurement() {
    if (!measurement_) return;
    const auto now = std::chrono::system_clock::now();
    // Only the folder and the stem of the log's path are used, so all files of one export share a
    // name and differ in their extension.
    const std::filesystem::path path = meter::MeasurementLog::defaultPath(now);
    exportFolder_ = path.parent_path();
    const std::string stem = "system-" + path.stem().string();
    std::error_code error;
    // The error_code form reports a failure without throwing, so the export goes on to its own
    // checks.
    std::filesystem::create_directories(exportFolder_, error);
    exported_.clear();
    bool failed = false;
    // Sorts each result into the list of files for the message box or the failed flag, so one
    // export that cannot be written does not hold up the others.
    const auto note = [&](bool ok, const std::string& name) {
        if (ok)
            exported_.push_back(name);
        else
            failed = true;
    };
    if (measurement_->transfer().framesAveraged() > 0)
        note(system::exportTransferFunctionCsv(measurement_->transfer(),
                                               exportFolder_ / (stem + ".csv")),
             stem + ".csv");
    if (!measurement_->impulseResponse().empty())
        note(system::exportImpulseResponseWav(measurement_->impulseResponse(), rate_,
                                              exportFolder_ / (stem + ".wav")),
             stem + ".wav");
    if (RenderService* render = world().service<RenderService>()) {
        // Only asked for here and taken at the end of the frame, which is why exportPending_
        // leaves the message box to the next onFrame().
        render->requestScreenshot(exportFolder_ / (stem + ".png"));
        exported_.push_back(stem + ".png");
    }
    if (failed) {
        log::warning(
            "System measurement: an export could not be written in " + exportFolder_.string(),
            &object());
        say("An export could not be written in " + exportFolder_.string());
    }
    if (exported_.empty()) {
        say("Nothing to export yet.");
        return;
    }
    exportPending_ = true;
    say("Exported: " + stem);
}

// ---- What it shows ----

void SystemScreen::refreshButtons() {
    setText(elements.signalButton, signalName(kind_));
    setText(elements.levelText, fixed(levelDbfs_, 0) + " dBFS");
    setText(elements.startButton, playing_ ? "Stop" : "Start");
    setText(elements.muteButton, muted_ ? "Unmute" : "Mute");
    setText(elements.smoothingButton,
            std::string("Smoothing ") + system::smoothingName(kSmoothings[smoothing_]));
    const int n = kAverages[averaging_];
    setText(elements.averagingButton, n > 0 ? "Average " + std::to_string(n) : "Average exp.");
    setText(elements.thresholdButton, "Coherence > " + fixed(kThresholds[threshold_], 1));
    setText(elements.scaleButton, dbScale_ ? "dB" : "Linear");
    setText(elements.zoomButton, fixed(kZoomSeconds[zoom_] * 1000, 0) + " ms");
    setText(elements.sweepLengthButton, "Sweep " + fixed(sweep.seconds, 0) + " s");
    const bool tracking = measurement_ && measurement_->tracking();
    setText(elements.trackButton, tracking ? "Tracking on" : "Tracking off");
}

// Needs measurement_ to exist: onStart() makes it before the first call, and onFrame() returns
// early without it. The update comes first because it can finish a sweep, and the texts and curves
// below should already show the result.
void SystemScreen::refresh() {
    sinceRefresh_ = 0;
    measurement_->update();
    if (playing_ && kind_ == SignalKind::Sweep) {
        if (measurement_->recordingSweep())
            say("Sweep: " + fixed(measurement_->sweepProgress() * 100, 0) + " % recorded.");
        else if (!sweepShown_) {
            // Lets the end of a sweep be announced and its response drawn once, not again at each
            // refresh while playing_ stays true.
            sweepShown_ = true;
            say(measurement_->sweepIncomplete()
                    ? "Sweep done, but the room's response did not end inside the recording."
                    : "Sweep analysed.");
            refreshImpulse();
        }
    }
    // Cleared while a recording runs, so the end of the next sweep is announced as well.
    if (measurement_->recordingSweep()) sweepShown_ = false;
    refreshTransfer();
    refreshDelay();
}

void SystemScreen::refreshTransfer() {
    MeasurementPlot* magnitude = elements.magnitude.get();
    MeasurementPlot* phase = elements.phase.get();
    if (!magnitude || !phase || !measurement_) return;
    const system::TransferFunction& tf = measurement_->transfer();
    // Magnitude is curve 0 and coherence curve 1 of the same plot. The resizing has to come before
    // the references to the curves are taken below, since it can move the elements.
    magnitude->curves.resize(2);
    phase->curves.resize(1);
    // After a reset there is nothing to show, so the curves are emptied instead of leaving those
    // of the previous signal on screen.
    if (tf.framesAveraged() == 0) {
        for (auto* plot : {magnitude, phase})
            for (PlotCurve& c : plot->curves) c.points.clear();
        setText(elements.transferInfo, "No averages yet.");
        return;
    }
    const double threshold = kThresholds[threshold_];
    PlotCurve& mag = magnitude->curves[0];
    PlotCurve& coh = magnitude->curves[1];
    PlotCurve& ph = phase->curves[0];
    mag.color = theme::kAccent;
    ph.color = theme::kText;
    coh.color = kCoherence;
    mag.dimColor = ph.dimColor = kDimmed;
    for (PlotCurve* c : {&mag, &coh, &ph}) {
        c->points.clear();
        c->dim.clear();
    }
    const float span = magnitude->top - magnitude->bottom;
    double lastPhase = 0;
    for (int i = 0; i < kPlotColumns; ++i) {
        // Columns are evenly spaced on the logarithmic axis, the inverse of frequencyX(), so the
        // curve and the grid agree: x = 0.5 is 20 · √1000, about 632 Hz.
        const float x = float(i) / float(kPlotColumns - 1);
        const double hz = kLowHz * std::pow(kHighHz / kLowHz, double(x));
        // Takes the nearest bin: with 16384 points at 48000 Hz, 1 kHz falls on 341.3 and uses bin
        // 341. The clamp leaves out bin 0, which has no place on a logarithmic axis, and stays in
        // range when the sample rate puts 20 kHz past the last bin.
        const int bin =
            std::clamp(int(std::lround(hz * tf.fftSize() / tf.sampleRate())), 1, tf.bins() - 1);
        const auto k = std::size_t(bin);
        const double c = tf.coherence()[k];
        // Written as a negation so that a coherence that is not a number is dimmed too.
        const bool dim = !(c >= threshold);
        mag.points.push_back({x, float(tf.magnitudeDb()[k])});
        mag.dim.push_back(dim);
        // Coherence has no axis of its own: 0 to 1 is stretched over the magnitude plot's range,
        // so 0 lies at the bottom, 1 at the top and 0.5 halfway.
        coh.points.push_back({x, magnitude->bottom + float(std::clamp(c, 0.0, 1.0)) * span});
        // Wrapped to ±180°, with the line broken where it wraps.
        double p = tf.phaseDegrees()[k];
        // Takes off whole turns: 190° becomes -170°.
        p -= 360 * std::round(p / 360);
        const bool wraps = i > 0 && std::abs(p - lastPhase) > 180;
        // Keeps the real phase even where NAN is drawn, so the break lasts one column and the next
        // is compared with a proper value.
        lastPhase = p;
        ph.points.push_back({x, wraps ? NAN : float(p)});
        ph.dim.push_back(dim);
    }
    setText(elements.transferInfo, std::to_string(tf.framesAveraged()) +
                                       " frames averaged; dim: coherence under " +
                                       fixed(threshold, 1));
}

void SystemScreen::refreshImpulse() {
    if (!measurement_) return;
    const auto ir = measurement_->impulseResponse();
    const auto& bands = measurement_->decay();
    // Each column is a single text with its heading and then one line per band. A figure that is
    // absent still adds its line, as "short", which keeps the rows of the six columns level.
    std::array<std::string, 6> columns = {"Band", "EDT", "T20", "T30", "C50", "C80"};
    for (const system::DecayFigures& b : bands) {
        // 125 reads "125 Hz" and 4000 reads "4 kHz".
        columns[0] += "\n" + (b.centreHz >= 1000 ? fixed(b.centreHz / 1000, 0) + " kHz"
                                                 : fixed(b.centreHz, 0) + " Hz");
        columns[1] += "\n" + figure(b.edt, 2);
        columns[2] += "\n" + figure(b.t20, 2);
        columns[3] += "\n" + figure(b.t30, 2);
        columns[4] += "\n" + figure(b.c50, 1);
        columns[5] += "\n" + figure(b.c80, 1);
    }
    for (std::size_t i = 0; i < columns.size(); ++i) setText(elements.decayColumns[i], columns[i]);
    MeasurementPlot* impulse = elements.impulse.get();
    MeasurementPlot* etc = elements.energyTime.get();
    if (!impulse || !etc) return;
    impulse->curves.resize(1);
    etc->curves.resize(1);
    impulse->curves[0].points.clear();
    etc->curves[0].points.clear();
    impulse->curves[0].color = theme::kAccent;
    etc->curves[0].color = kCoherence;
    // Samples are divided by the response's largest magnitude before drawing, so the peak lies at
    // 0 dB, or at 1 or -1 on the linear scale.
    impulse->bottom = dbScale_ ? -80 : -1;
    impulse->top = dbScale_ ? 0 : 1;
    impulse->gridStep = dbScale_ ? 10 : 0.5f;
    if (ir.empty()) {
        setText(elements.impulseInfo, "Play the sweep for the impulse response.");
        return;
    }
    double peak = 0;
    for (const double v : ir) peak = std::max(peak, std::abs(v));
    // A response of nothing but zeroes would otherwise be divided by zero; with 1 it is drawn as a
    // flat line.
    if (!(peak > 0)) peak = 1;
    // 0.05 s at 48000 Hz is 2400 samples; a shorter response is shown whole.
    const auto shown = std::min(ir.size(), std::size_t(kZoomSeconds[zoom_] * rate_));
    // Each column shows the largest magnitude (and its sign, linear) of the samples it covers,
    // and the energy-time curve their mean energy.
    const std::size_t columns2 = std::min<std::size_t>(shown, std::size_t(kPlotColumns));
    for (std::size_t c = 0; c < columns2; ++c) {
        // The integer bounds split the samples without gap or overlap, one column's end being the
        // next one's start: 10 samples over 4 columns start at 0, 2, 5 and 7.
        const std::size_t from = c * shown / columns2,
                          to = std::max(from + 1, (c + 1) * shown / columns2);
        double largest = 0, energy = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (std::abs(ir[i]) > std::abs(largest)) largest = ir[i];
            energy += ir[i] * ir[i];
        }
        // Runs from 0 to 1 over the columns drawn; the lower limit of 1 avoids dividing by zero
        // when there is a single column.
        const float x = float(c) / float(std::max<std::size_t>(columns2 - 1, 1));
        const double level = std::abs(largest) / peak;
        // The floor of 1e-6 keeps the logarithm away from zero and comes to -120 dB, well under
        // the plot's lower edge of -80.
        impulse->curves[0].points.push_back(
            {x, dbScale_ ? float(20 * std::log10(std::max(level, 1e-6))) : float(largest / peak)});
        // Divided by the squared peak, so the curve has the same 0 dB as the response. As an
        // energy it takes 10 · log10 where the amplitude takes 20, and its floor of 1e-9 is -90
        // dB.
        const double mean = energy / double(to - from) / (peak * peak);
        etc->curves[0].points.push_back({x, float(10 * std::log10(std::max(mean, 1e-9)))});
    }
    std::string info = "Delay from the sweep: ";
    const system::DelayEstimate& d = measurement_->sweepDelay();
    info += d.found ? fixed(d.seconds * 1000, 3) + " ms" : "none";
    info +=
        ". EDT, T20, T30 in s, C50, C80 in dB; \"short\": the decay range is too short "
        "for a figure.";
    if (measurement_->sweepIncomplete()) info += " The response was cut off.";
    setText(elements.impulseInfo, info);
}

void SystemScreen::refreshDelay() {
    if (!measurement_) return;
    const double celsius = measurement_->temperature;
    setText(elements.temperature,
            fixed(celsius, 0) + " °C, " + fixed(system::speedOfSound(celsius), 1) + " m/s");
    // A sweep's delay comes from its response; the live one from the averaged spectra.
    const bool sweepShown = kind_ == SignalKind::Sweep && measurement_->sweepDelay().found;
    // While a signal plays the live delay is searched for at each refresh; once stopped, the last
    // one found stays on show. The local sweepShown says which delay is displayed and is not the
    // member sweepShown_.
    if (!sweepShown && playing_) measurement_->findDelay();
    const system::DelayEstimate& d =
        sweepShown ? measurement_->sweepDelay() : measurement_->delay();
    setText(elements.delayMs, d.found ? fixed(d.seconds * 1000, 3) + " ms" : "-- ms");
    setText(elements.delayMetres, d.found ? fixed(d.metres(celsius), 2) + " m" : "-- m");
    // Shown apart from the delay found, because the two can differ until applyDelay() or tracking
    // takes the new one over.
    setText(elements.delayInfo,
            "In use: " + fixed(measurement_->transfer().delayCompensation() * 1000, 3) +
                " ms taken out of the phase");
}

}  // namespace stagehand
