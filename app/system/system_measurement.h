// One measuring session of the system screen, apart from any screen or device: it takes the
// reference (what went into the system) and the measurement (what the microphone heard) as two
// aligned streams and keeps the live transfer function with its delay finder, and, while a sweep
// plays, records both for the impulse response and the decay figures per octave band.
//
//     SystemMeasurement m(48000);
//     m.write(reference, measurement, count);   // every frame, what came in
//     m.update();                               // then read transfer(), delay(), decay() ...
//
// The sweep's response is found from each channel's own response to the sweep: the reference's
// peak is the moment the sweep left, so the recording needs no alignment of its own. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/system/decay_analysis.h"
#include "app/system/delay_finder.h"
#include "app/system/log_sweep.h"
#include "app/system/transfer_function.h"

namespace stagehand::system {

class SystemMeasurement {
  public:
    static constexpr int kFftSize = 16384;
    // The impulse response kept after the sweep (the room's decay must end inside it).
    static constexpr double kResponseSeconds = 2.0;

    explicit SystemMeasurement(double sampleRate);

    double sampleRate() const { return sampleRate_; }
    TransferFunction& transfer() { return transfer_; }
    const TransferFunction& transfer() const { return transfer_; }

    // ---- Streams ----
    void write(const float* reference, const float* measurement, std::size_t count);
    // Forms the transfer function, tracks the delay when asked, ends a finished sweep.
    void update();
    // Forgets the averages (and any sweep recording).
    void reset();

    // ---- Delay ----
    // The delay found in the current averages (none before a frame is in).
    DelayEstimate findDelay();
    const DelayEstimate& delay() const { return delay_; }
    // Takes the last delay found out of the phase (and keeps following it when tracking).
    void applyDelay();
    void clearDelay();
    void setTracking(bool on) { tracking_ = on; }
    bool tracking() const { return tracking_; }
    double temperature = 20;  // °C, for the delay in metres

    // ---- Sweep ----
    // A sweep starts playing now: its inverse filter is made now, and both streams are recorded
    // from here for the sweep's length and the response after it.
    void startSweep(const SweepSettings& settings);
    bool recordingSweep() const { return sweep_ && !analysed_; }
    // How far the recording is, 0..1.
    double sweepProgress() const;
    // The response from the moment the sweep left (empty before a sweep is analysed).
    std::span<const double> impulseResponse() const { return response_; }
    const std::vector<DecayFigures>& decay() const { return decay_; }
    // The delay from the sweep's response.
    const DelayEstimate& sweepDelay() const { return sweepDelay_; }
    // The sweep's recording ended before the room's response could (the reference never peaked,
    // or the response's end is cut).
    bool sweepIncomplete() const { return incomplete_; }

  private:
    void analyseSweep();

    double sampleRate_;
    TransferFunction transfer_;
    DelayFinder finder_;
    DelayEstimate delay_;
    bool tracking_ = false;

    std::unique_ptr<LogSweep> sweep_;
    std::vector<float> sweepReference_, sweepMeasurement_;
    std::size_t sweepWanted_ = 0;
    bool analysed_ = false;
    std::vector<double> response_;
    std::vector<DecayFigures> decay_;
    DelayEstimate sweepDelay_;
    bool incomplete_ = false;
};

}  // namespace stagehand::system
