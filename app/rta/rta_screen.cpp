// The measuring analyzer screen's controller; see rta_screen.h.
#include "app/rta/rta_screen.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string_view>

#include "app/capture/capture_reader.h"
#include "app/meter/measurement_log.h"
#include "app/meter/meter_settings.h"
#include "app/meter/sound_level_meter.h"
#include "app/navigation/stored_settings.h"
#include "app/rta/note_name.h"
#include "app/rta/rta_graph.h"
#include "app/traces/trace_csv.h"
#include "app/traces/trace_store.h"
#include "engine/audio/audio_system.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/settings_store.h"
#include "engine/core/world.h"
#include "engine/platform/folder_opener.h"
#include "engine/render/render_service.h"
#include "engine/render/text/number_format.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {
namespace {

using rta::Averaging;
using rta::BandResolution;

constexpr const char* kNoMicrophoneText = "No microphone: the analyzer hears nothing.";
// Shown when a capture that had started stops running, while the text above stands for one that
// never began.
constexpr const char* kMicrophoneGoneText = "The microphone went away: the analyzer hears nothing.";
// The colours of stored traces, in turn.
constexpr std::uint32_t kTraceColours[] = {0xff9a1f, 0x5fd35f, 0xe0e040, 0xff5fa0, 0xb08cff,
                                           0x40e0d0, 0xff6347, 0xc0c0c0, 0x9acd32, 0x87cefa};

// By view, so that a caption written as a literal makes no string in the frames it stands.
void setText(const Ref<TextLabel>& label, std::string_view text) {
    // A link that yields no label is passed over, and an equal text is not assigned again, so the
    // refresh methods can call this freely.
    if (TextLabel* l = label.get(); l && l->text != text) l->text = text;
}

// Takes 0xRRGGBB and gives an opaque colour: 0xff9a1f becomes red 255/255 = 1, green 154/255 ≈
// 0.60, blue 31/255 ≈ 0.12.
Color colourOf(std::uint32_t rgb) {
    return {float((rgb >> 16) & 0xff) / 255, float((rgb >> 8) & 0xff) / 255,
            float(rgb & 0xff) / 255, 1};
}

// Local time to the second, with the largest unit first so that file names sort by time. The text
// is 15 characters, well within the buffer.
std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

// Defined here, as the destructor is, because the header only declares CaptureReader and
// TraceStore, and their unique_ptr members need the complete types.
RtaScreen::RtaScreen() = default;

// Takes over only the links and folders. The analysis, microphone and trace store stay null, which
// is why the actions test them first; view, peak choice and shown trace begin at their defaults.
RtaScreen::RtaScreen(const RtaScreen& other)
    : Component(other),
      elements(other.elements),
      traceFolder(other.traceFolder),
      exportFolder(other.exportFolder) {}

RtaScreen::~RtaScreen() = default;

// The calibration is read first because rebuildAnalysis hands it to the analysis and the graph's
// level range depends on it.
void RtaScreen::onStart() {
    if (const auto stored = storedCalibration(storedSettings())) calibration_ = stored->offsetDb;
    // A folder set from outside wins. With neither that nor a settings file, the path stays empty
    // and is passed on as it is.
    if (traceFolder.empty() && !storedSettings().file().empty())
        traceFolder = storedSettings().file().parent_path() / "traces";
    traces_ = std::make_unique<traces::TraceStore>(traceFolder);
    // Starts in third octaves. This also sizes the graph's vectors, which refreshGraph needs
    // before the first frame.
    rebuildAnalysis(BandResolution::Third, std::nullopt);
    microphone_ = std::make_unique<CaptureReader>();
    AudioSystem* audio = world().service<AudioSystem>();
    // Without an audio service or a successful start, heard_ stays false: onFrame then skips the
    // capture but still refreshes the graph, labels and status.
    heard_ = audio && microphone_->start(*audio, kSampleRate, kClipSeconds);
    if (!heard_) {
        log::warning("Analyzer: no microphone to measure; the screen shows no levels", &object());
        message_ = kNoMicrophoneText;
    }
    if (RtaGraph* graph = elements.graph.get()) {
        // Holds a Ref and not a bare this, so a tap that comes after the screen has gone does
        // nothing.
        graph->onCursor = [ref = Ref<RtaScreen>(*this)](double hz) {
            if (RtaScreen* s = ref.get()) s->setCursor(hz);
        };
        // Both ranges span 100 dB: 20 to 120 with a calibration, −110 to −10 relative to full
        // scale without one.
        graph->bottomDb = calibration_ ? 20.0f : -110.0f;
        graph->topDb = calibration_ ? 120.0f : -10.0f;
    }
    refreshButtons();
    refreshLabels();
    say(message_);
}

void RtaScreen::onDestroyed() {
    // Null if the component is destroyed before it started.
    if (microphone_) microphone_->stop();
}

// Replaces the analysis and everything sized by its band count: the graph's vectors, the
// spectrogram, its texture and the column buffer. With a window the view is narrowband and the
// resolution is ignored. Levels, peaks and spectrogram history start again, while averaging,
// weighting, calibration and peak choice carry over.
void RtaScreen::rebuildAnalysis(BandResolution resolution, std::optional<rta::WindowKind> window) {
    // Averaging and weighting must be read before analysis_ is replaced below. On the first call
    // there is none, so Fast and Z apply.
    const auto previous = analysis_ ? std::optional(analysis_->averaging()) : std::nullopt;
    const meter::Weighting weighting = analysis_ ? analysis_->weighting() : meter::Weighting::Z;
    analysis_ = window ? std::make_unique<rta::RtaAnalysis>(kSampleRate, *window)
                       : std::make_unique<rta::RtaAnalysis>(kSampleRate, resolution);
    analysis_->setCalibration(calibration_);
    analysis_->setWeighting(weighting);
    analysis_->setAveraging(previous.value_or(Averaging::Fast), 3);
    rta::PeakHoldSettings hold;
    // Choice 0 holds for no time, 1 for 2 s, and 2 sets forever. cyclePeakHold builds the same
    // settings, so the two must change together.
    hold.holdSeconds = peakChoice_ == 0 ? 0 : 2;
    hold.forever = peakChoice_ == 2;
    analysis_->setPeakHold(hold);
    if (RtaGraph* graph = elements.graph.get()) {
        graph->bands = analysis_->bands();
        // Each vector gets exactly one entry per band, because refreshGraph copies into them
        // without resizing and refreshCursor indexes trace by band.
        graph->levels.assign(graph->bands.size(), rta::kNoLevel);
        graph->peaks.assign(graph->bands.size(), rta::kNoLevel);
        graph->trace.assign(graph->bands.size(), std::numeric_limits<float>::quiet_NaN());
        graph->showPeaks = peakChoice_ != 0;
    }
    const std::size_t bands = analysis_->bands().size();
    spectrogram_ = std::make_unique<rta::Spectrogram>(bands, kSpectrogramColumns);
    // One texel per time slot and band. Nearest filtering keeps neighbouring cells from blending,
    // among them the newest and oldest columns, which lie side by side in the ring.
    spectrogramTexture_ = std::make_shared<Texture>(
        Image(int(kSpectrogramColumns), int(bands), Color{0, 0, 0, 1}), TextureFilter::Nearest);
    // Kept between columns and reused, so a new column needs no new buffer.
    column_.assign(bands, rta::Rgba{0, 0, 0, 255});
    if (RtaGraph* graph = elements.graph.get()) graph->spectrogram = spectrogramTexture_;
    spectrogramLabelled_ = false;  // its line names the bands
    // Comes last because it samples the shown trace at the centres of the bands just set.
    refreshTrace();
}

// Adds the present levels to the history and paints only that one slot of the texture. Older
// columns are not repainted, so they keep the colours of the dB range in force when they were
// added.
void RtaScreen::addSpectrogramColumn() {
    RtaGraph* graph = elements.graph.get();
    spectrogram_->push(analysis_->levels());
    const std::size_t slot = spectrogram_->newestSlot();
    spectrogram_->colourSlot(slot, graph ? graph->bottomDb : -110.0f, graph ? graph->topDb : -10.0f,
                             column_);
    // Rows bottom first: band 0 in the bottom row.
    std::uint8_t* pixels = spectrogramTexture_->mutablePixels();
    // Bytes in a row, at four per pixel: 4 × 600 = 2400. Band 2 in slot 5 therefore starts at 2 ×
    // 2400 + 4 × 5 = 4820.
    const std::size_t stride = 4 * kSpectrogramColumns;
    for (std::size_t b = 0; b < column_.size(); ++b) {
        std::uint8_t* p = pixels + b * stride + 4 * slot;
        p[0] = column_[b].r;
        p[1] = column_[b].g;
        p[2] = column_[b].b;
        p[3] = 255;
    }
    spectrogramTexture_->markChanged();
    if (graph) graph->spectrogramNewest = slot;
}

// Data goes from the microphone through the analysis to the graph, then to the spectrogram,
// labels, status and cursor, so what is drawn later in the frame reflects the block just read.
void RtaScreen::onFrame() {
    if (!analysis_) return;
    if (heard_) {
        const CaptureBlock block = microphone_->read();
        // Latched: one overloaded block keeps the warning up until reset() clears it.
        overload_ = overload_ || block.overload;
        analysis_->process(block.samples);
        // An empty block says nothing about the level, so the last under-range verdict stands, and
        // the division below never has a zero count.
        if (!block.samples.empty()) {
            double sum = 0;
            for (float x : block.samples) sum += double(x) * double(x);
            const double ms = sum / double(block.samples.size());
            // Level of the block's mean square: a steady 0.01 gives 0.0001, or −40 dB. It is taken
            // from the raw samples, without calibration or weighting. The first test catches
            // digital silence before the logarithm.
            underRange_ = !(ms > 0) || 10 * std::log10(ms) < meter::kDefaultLowerLimit;
        }
        // Tested after the read, so the block delivered with the stop is still analysed. heard_ is
        // not set again here, so the capture is not read any more.
        if (microphone_->state() != CaptureState::Running) {
            heard_ = false;
            message_ = kMicrophoneGoneText;
        }
    }
    refreshGraph();
    // Runs in whichever view is shown and without a microphone too, so the spectrogram already has
    // its history when it is chosen.
    sinceColumn_ += double(world().clock().frameSeconds);
    if (sinceColumn_ >= kSpectrogramColumnSeconds) {
        // Subtracting keeps the remainder, so the pace averages one column per 0.1 s: 0.12 s adds
        // a column and carries 0.02 s on.
        sinceColumn_ -= kSpectrogramColumnSeconds;
        // At most one column is added per frame. After 0.25 s, one column leaves 0.15 s, which is
        // dropped so that no run of catch-up columns follows.
        if (sinceColumn_ > kSpectrogramColumnSeconds) sinceColumn_ = 0;  // after a long frame
        addSpectrogramColumn();
    }
    refreshLabels();
    // The status line only when what it says changes; the cursor's figures a few times a second
    // (readable, and no text is made in the frames between).
    const int faults = (overload_ ? 1 : 0) | (underRange_ && heard_ ? 2 : 0);
    // Bit 1 is overload and bit 2 under range. shownFaults_ starts at −1, which no combination
    // gives, so the first frame always writes the line.
    if (faults != shownFaults_ || message_ != shownMessage_) {
        shownFaults_ = faults;
        shownMessage_ = message_;
        std::string status;
        if (overload_) status = "OVERLOAD";
        if (faults & 2) status += status.empty() ? "Under range" : " · Under range";
        // Parts are joined by a dot only where something precedes them, as in "OVERLOAD · Under
        // range · Stored Trace 1."
        if (!message_.empty()) status += status.empty() ? message_ : " · " + message_;
        say(status);
    }
    sinceCursor_ += double(world().clock().frameSeconds);
    if (sinceCursor_ >= kCursorSeconds) {
        sinceCursor_ = 0;
        refreshCursor();
    }
}

// Copies into vectors that rebuildAnalysis has already sized to the band count, so no memory is
// allocated per frame.
void RtaScreen::refreshGraph() {
    RtaGraph* graph = elements.graph.get();
    if (!graph) return;
    const auto levels = analysis_->levels();
    const auto peaks = analysis_->peaks();
    std::copy(levels.begin(), levels.end(), graph->levels.begin());
    std::copy(peaks.begin(), peaks.end(), graph->peaks.begin());
}

// Samples the shown trace at the graph's bands and sets the graph's view flags. It must run after
// any change to the bands, shownTrace_ or view_, as the graph keeps its own copy.
void RtaScreen::refreshTrace() {
    RtaGraph* graph = elements.graph.get();
    if (!graph) return;
    const traces::Trace* trace = shownTrace_ >= 0 && std::size_t(shownTrace_) < traces_->size()
                                     ? &traces_->trace(std::size_t(shownTrace_))
                                     : nullptr;
    for (std::size_t i = 0; i < graph->trace.size(); ++i) {
        const auto level = trace ? traces::levelAt(*trace, graph->bands[i].centre) : std::nullopt;
        // NaN marks a band for which the trace gives no level. With no trace shown, every band
        // gets it.
        graph->trace[i] = level ? float(*level) : std::numeric_limits<float>::quiet_NaN();
    }
    if (trace) graph->traceColor = colourOf(trace->colour);
    // Without a trace there is nothing to subtract, so the Difference view falls back to plain
    // levels.
    graph->difference = view_ == View::Difference && trace;
    graph->showSpectrogram = view_ == View::Spectrogram;
}

// Called every frame; it compares the view with the shown values and touches the axis labels only
// when they differ.
void RtaScreen::refreshLabels() {
    RtaGraph* graph = elements.graph.get();
    if (!graph) return;
    // The spectrogram's axes are time and the bands: the level and frequency labels go, and the
    // unit line says what the picture spans.
    const bool spectrogram = view_ == View::Spectrogram;
    if (spectrogram) {
        if (spectrogramLabelled_ && graph->bottomDb == shownBottomDb_ &&
            graph->topDb == shownTopDb_)
            return;
        spectrogramLabelled_ = true;
        for (const auto* labels : {&elements.frequencyLabels, &elements.levelLabels})
            for (const Ref<TextLabel>& ref : *labels)
                if (TextLabel* l = ref.get()) l->object().setActive(false);
        // The graph's low edge is above zero, so these zeros force the frequency labels to be
        // placed again on leaving the spectrogram.
        shownLowHz_ = shownHighHz_ = 0;
        shownBottomDb_ = graph->bottomDb;
        shownTopDb_ = graph->topDb;
        const auto& bands = analysis_->bands();
        setText(elements.unit, "Last 60 s; " + rta::frequencyLabel(bands.front().centre) + " to " +
                                   rta::frequencyLabel(bands.back().centre) + " upwards; " +
                                   formatFixed(graph->bottomDb, 0) + " to " +
                                   formatFixed(graph->topDb, 0) + " " +
                                   std::string(analysis_->unit()));
        return;
    }
    if (spectrogramLabelled_) {
        // Back from the spectrogram: every label again.
        spectrogramLabelled_ = false;
        // A bottom above its top matches no real range, so the level labels are rebuilt below.
        shownBottomDb_ = 1;
        shownTopDb_ = 0;
    }
    if (graph->lowHz != shownLowHz_ || graph->highHz != shownHighHz_) {
        shownLowHz_ = graph->lowHz;
        shownHighHz_ = graph->highHz;
        // The list covers the widest view, not the present one, so label i always stands for
        // frequency i and zooming only moves or hides it.
        const std::vector<double> all = rta::axisFrequencies(RtaGraph::kMinHz, RtaGraph::kMaxHz);
        for (std::size_t i = 0; i < elements.frequencyLabels.size() && i < all.size(); ++i) {
            TextLabel* label = elements.frequencyLabels[i].get();
            if (!label) continue;
            const double x = graph->xOf(all[i]);
            // Over 20 Hz to 20 kHz, 200 Hz lies at log 10 / log 1000 = 1/3, while 16 Hz comes out
            // at about −0.03 and is hidden.
            label->object().setActive(x >= 0 && x <= 1);
            if (UiRect* r = label->object().find<UiRect>()) {
                r->anchorMin.x = r->anchorMax.x = float(x);
            }
        }
    }
    // The difference has its own fixed ±30 dB axis, whatever level range the graph is set to.
    const float bottom = graph->difference ? -RtaGraph::kDifferenceRangeDb : graph->bottomDb;
    const float top = graph->difference ? RtaGraph::kDifferenceRangeDb : graph->topDb;
    if (bottom != shownBottomDb_ || top != shownTopDb_) {
        shownBottomDb_ = bottom;
        shownTopDb_ = top;
        // A label at every grid line of 10 dB, or of 20 dB over a wide range.
        const float step = top - bottom > 70 ? 20.0f : 10.0f;
        // First multiple of the step at or above the bottom. From −110 to −10 the range is 100, so
        // the step is 20 and the labels run −100, −80 and so on to −20. The difference's 60 dB
        // takes steps of 10, from −30 to 30.
        float db = std::ceil(bottom / step) * step;
        for (const Ref<TextLabel>& ref : elements.levelLabels) {
            TextLabel* label = ref.get();
            if (!label) continue;
            // The small margin keeps the label on the top line despite rounding. Labels left over
            // beyond the top are hidden.
            const bool shown = db <= top + 0.01f;
            label->object().setActive(shown);
            if (shown) {
                setText(ref, formatFixed(db, 0));
                if (UiRect* r = label->object().find<UiRect>())
                    r->anchorMin.y = r->anchorMax.y = (db - bottom) / (top - bottom);
            }
            // Not reached for a missing label, so the next one present takes the value instead.
            db += step;
        }
    }
    const std::string_view unit = graph->difference ? "dB (live − trace)" : analysis_->unit();
    // Compared as views, so the string is made only when the unit changes.
    if (TextLabel* label = elements.unit.get(); label && label->text != unit)
        label->text = std::string(unit);
    if (TextLabel* badge = elements.badge.get()) badge->object().setActive(!calibration_);
}

void RtaScreen::refreshButtons() {
    if (!analysis_) return;
    // Indexed by the window's enum value, so the captions must stay in that order.
    static constexpr const char* kWindowCaptions[] = {"FFT Hann", "FFT B-H", "FFT flat",
                                                      "FFT rect"};
    if (const auto window = analysis_->narrowbandWindow())
        setText(elements.resolutionButton, kWindowCaptions[std::size_t(*window)]);
    else
        setText(elements.resolutionButton,
                std::string(rta::resolutionName(analysis_->resolution())));
    setText(elements.weightingButton,
            std::string(1, meter::weightingLetter(analysis_->weighting())));
    setText(elements.averagingButton, std::string(rta::averagingName(analysis_->averaging())));
    static constexpr const char* kPeakNames[kPeakChoices] = {"Peak off", "Peak 2 s", "Peak ∞"};
    setText(elements.peakButton, kPeakNames[peakChoice_]);
    setText(elements.freezeButton, analysis_->frozen() ? "Frozen" : "Freeze");
    setText(elements.traceButton, shownTrace_ >= 0 && std::size_t(shownTrace_) < traces_->size()
                                      ? traces_->trace(std::size_t(shownTrace_)).name
                                      : "No trace");
    // In the order of View, whose value is the index.
    static constexpr const char* kViewNames[] = {"Levels", "Difference", "Spectro"};
    setText(elements.viewButton, kViewNames[std::size_t(view_)]);
}

// Writes the reading for the band under the cursor: live level, peak and, where there is one, the
// shown trace.
void RtaScreen::refreshCursor() {
    // Written so that a NaN frequency also counts as no cursor.
    if (!(cursorHz_ > 0) || !analysis_) {
        setText(elements.cursor, "Tap the graph for a reading.");
        return;
    }
    // The band the cursor is in.
    const auto& bands = analysis_->bands();
    // With bands in ascending order, the last whose lower edge is not above the cursor wins. A
    // cursor below the first band reads band 0, and one beyond the last reads the last.
    std::size_t band = 0;
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (cursorHz_ >= bands[i].lower) band = i;
    std::string text = rta::cursorText(cursorHz_) + ": live " +
                       formatFixed(analysis_->levels()[band], 1) + ", peak " +
                       formatFixed(analysis_->peaks()[band], 1);
    // refreshTrace fills the trace with NaN when none is shown, so a number here means that
    // shownTrace_ is a valid index. Code that changes shownTrace_ must call refreshTrace to keep
    // that true.
    if (RtaGraph* graph = elements.graph.get(); graph && !std::isnan(graph->trace[band]))
        text += ", " + traces_->trace(std::size_t(shownTrace_)).name + " " +
                formatFixed(graph->trace[band], 1);
    cursorText_ = text + " " + std::string(analysis_->unit());
    setText(elements.cursor, cursorText_);
}

void RtaScreen::say(const std::string& text) {
    // Kept apart from the label, so statusText() works without one.
    status_ = text;
    setText(elements.status, text);
}

// Steps through all resolutions, then all windows, then back to the first resolution. Enum values
// serve as indices, so both lists must follow their enum's order.
void RtaScreen::cycleResolution() {
    if (!analysis_) return;
    // The fractional-octave resolutions, then the narrowband view through each window.
    if (const auto window = analysis_->narrowbandWindow()) {
        const auto w = std::size_t(*window) + 1;
        if (w < rta::kAllWindows.size())
            setNarrowband(rta::kAllWindows[w]);
        else
            setResolution(rta::kAllResolutions.front());
        return;
    }
    const auto r = std::size_t(analysis_->resolution()) + 1;
    if (r < rta::kAllResolutions.size())
        setResolution(rta::kAllResolutions[r]);
    else
        setNarrowband(rta::kAllWindows.front());
}

void RtaScreen::setResolution(BandResolution resolution) {
    if (!analysis_) return;
    rebuildAnalysis(resolution, std::nullopt);
    refreshButtons();
}

void RtaScreen::setNarrowband(rta::WindowKind window) {
    if (!analysis_) return;
    // The resolution is only a filler here, since rebuildAnalysis ignores it when a window is
    // given.
    rebuildAnalysis(BandResolution::TwentyFourth, window);
    refreshButtons();
}

void RtaScreen::cycleWeighting() {
    if (!analysis_) return;
    const auto w = std::size_t(analysis_->weighting());
    analysis_->setWeighting(meter::Weighting((w + 1) % meter::kWeightingCount));
    refreshButtons();
}

void RtaScreen::cycleAveraging() {
    if (!analysis_) return;
    const auto a = (int(analysis_->averaging()) + 1) % 4;
    analysis_->setAveraging(Averaging(a), 3);
    // An equivalent level averages over time, so choosing it starts afresh and leaves out the
    // sound from before.
    if (Averaging(a) == Averaging::Leq) analysis_->reset();
    refreshButtons();
}

void RtaScreen::cyclePeakHold() {
    if (!analysis_) return;
    peakChoice_ = (peakChoice_ + 1) % kPeakChoices;
    rta::PeakHoldSettings hold;
    hold.holdSeconds = peakChoice_ == 0 ? 0 : 2;
    hold.forever = peakChoice_ == 2;
    analysis_->setPeakHold(hold);
    // Drops the peaks gathered under the previous choice, so none of them stays up under the new
    // one.
    analysis_->resetPeaks();
    if (RtaGraph* graph = elements.graph.get()) graph->showPeaks = peakChoice_ != 0;
    refreshButtons();
}

void RtaScreen::toggleFreeze() {
    if (!analysis_) return;
    // The microphone is still read and its samples handed to the analysis while frozen; holding
    // the picture is left to the analysis.
    analysis_->setFrozen(!analysis_->frozen());
    refreshButtons();
}

void RtaScreen::reset() {
    if (!analysis_) return;
    analysis_->reset();
    overload_ = false;
}

// Keeps the live levels as a trace. With three stored, the new one is "Trace 4" in the fourth
// colour; the colours repeat after ten.
void RtaScreen::storeTrace() {
    if (!analysis_) return;
    traces::Trace trace;
    trace.name = "Trace " + std::to_string(traces_->size() + 1);
    trace.colour = kTraceColours[traces_->size() % std::size(kTraceColours)];
    const auto levels = analysis_->levels();
    // Bands without a level are left out, so the stored trace has no point there.
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i] > rta::kNoLevel)
            trace.points.push_back({analysis_->bands()[i].centre, double(levels[i]), {}, {}});
    storeAndShow(std::move(trace));
}

void RtaScreen::storeAndShow(traces::Trace trace) {
    std::string error;
    // Passed without a move because the name is still needed for the message. On failure the trace
    // shown before stays shown.
    if (!traces_->add(trace, &error)) {
        log::warning("Analyzer: trace not stored: " + error, &object());
        message_ = "Not stored: " + error;
        return;
    }
    // The newly added trace is taken to be the last in the store.
    shownTrace_ = int(traces_->size()) - 1;
    message_ = "Stored " + trace.name + ".";
    refreshTrace();
    refreshButtons();
}

void RtaScreen::deleteTrace() {
    // Covers a screen not yet started, no trace shown and an index past the end.
    if (!traces_ || shownTrace_ < 0 || std::size_t(shownTrace_) >= traces_->size()) {
        message_ = "No trace shown to delete.";
        return;
    }
    // A copy, because the trace it belongs to is gone by the time the message is made.
    const std::string name = traces_->trace(std::size_t(shownTrace_)).name;
    std::string error;
    if (!traces_->remove(std::size_t(shownTrace_), &error)) {
        log::warning("Analyzer: trace not deleted: " + error, &object());
        message_ = "Not deleted: " + error;
        return;
    }
    // Back to no trace, since the old index would now point at the next trace or past the end.
    shownTrace_ = -1;
    message_ = "Deleted " + name + ".";
    refreshTrace();
    refreshButtons();
}

void RtaScreen::averageTraces() {
    if (!traces_ || traces_->size() < 2) {
        message_ = "Store two traces or more to average them.";
        return;
    }
    std::vector<const traces::Trace*> all;
    // These point into the store and are used only until the average is made; storeAndShow changes
    // the store afterwards. Earlier stored averages count as traces too.
    for (std::size_t i = 0; i < traces_->size(); ++i) all.push_back(&traces_->trace(i));
    std::optional<traces::Trace> average =
        traces::averageTraces(all, "Average of " + std::to_string(all.size()));
    if (!average) return;
    average->colour = kTraceColours[traces_->size() % std::size(kTraceColours)];
    storeAndShow(std::move(*average));
}

void RtaScreen::resetPeaks() {
    if (analysis_) analysis_->resetPeaks();
}

void RtaScreen::cycleTrace() {
    if (!traces_) return;
    // −1 means none. With two traces the order is −1, 0, 1, −1; with an empty store it stays −1.
    shownTrace_ = shownTrace_ + 1 >= int(traces_->size()) ? -1 : shownTrace_ + 1;
    refreshTrace();
    refreshButtons();
}

void RtaScreen::cycleView() {
    // The 3 is the number of views; adding one means changing it and the captions in
    // refreshButtons.
    setView(View((int(view_) + 1) % 3));
}

// refreshTrace passes the view on to the graph; the axis labels follow in the next onFrame.
void RtaScreen::setView(View view) {
    view_ = view;
    refreshTrace();
    refreshButtons();
}

void RtaScreen::zoom(double factor) {
    if (RtaGraph* graph = elements.graph.get()) graph->zoom(factor);
}

void RtaScreen::setCursor(double hz) {
    cursorHz_ = hz;
    if (RtaGraph* graph = elements.graph.get()) graph->cursorHz = hz;
    // Shows the reading at once instead of waiting up to 0.25 s for the timer in onFrame.
    refreshCursor();
}

// Writes the CSV first; if that fails, no screenshot is requested and no folder opened. Works
// while frozen too, with whatever levels the analysis then gives.
void RtaScreen::exportShown() {
    if (!analysis_) return;
    std::filesystem::path folder = exportFolder;
    if (folder.empty())
        folder = meter::MeasurementLog::defaultPath(std::chrono::system_clock::now()).parent_path();
    // One stem for both files, so the table and the picture can be matched by name.
    const std::string stem = "rta-" + timeStamp();
    // The live trace, the peaks and the stored trace shown.
    traces::Trace live{"live " + std::string(analysis_->unit()), "rta", 0, {}};
    traces::Trace peaks{"peak", "rta", 0, {}};
    // Unlike storeTrace, every band is written, even one without a level, so the live and peak
    // traces share the same frequencies.
    for (std::size_t i = 0; i < analysis_->bands().size(); ++i) {
        live.points.push_back(
            {analysis_->bands()[i].centre, double(analysis_->levels()[i]), {}, {}});
        peaks.points.push_back(
            {analysis_->bands()[i].centre, double(analysis_->peaks()[i]), {}, {}});
    }
    std::vector<const traces::Trace*> shown = {&live, &peaks};
    if (shownTrace_ >= 0 && std::size_t(shownTrace_) < traces_->size())
        shown.push_back(&traces_->trace(std::size_t(shownTrace_)));
    const std::filesystem::path csv = folder / (stem + ".csv");
    std::string error;
    if (!writeFileAtomically(csv, traces::tracesCsv(shown), &error)) {
        log::warning("Analyzer: export failed: " + error, &object());
        message_ = "Export failed: " + error;
        return;
    }
    lastExport_ = csv;
    // In a world without a render service only the CSV is made.
    if (RenderService* render = world().service<RenderService>())
        render->requestScreenshot(folder / (stem + ".png"));
    platform::openFolder(folder);
    message_ = "Exported " + csv.filename().string();
}

}  // namespace stagehand
