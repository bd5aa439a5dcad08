// One measuring session; see system_measurement.h.
#include "app/system/system_measurement.h"

#include <algorithm>
#include <cmath>

namespace stagehand::system {

SystemMeasurement::SystemMeasurement(double sampleRate)
    : sampleRate_(sampleRate), transfer_(kFftSize, sampleRate), finder_(kFftSize) {
    transfer_.setAveraging(Averaging::Count, 16);
    transfer_.setSmoothing(Smoothing::Octave12);
}

void SystemMeasurement::write(const float* reference, const float* measurement, std::size_t count) {
    transfer_.write(reference, measurement, count);
    if (!recordingSweep()) return;
    // Takes no more than is still wanted, so the recording ends at exactly sweepWanted_ samples
    // and stays inside the capacity reserved by startSweep(). The transfer function above gets the
    // whole block.
    const std::size_t take = std::min(count, sweepWanted_ - sweepReference_.size());
    sweepReference_.insert(sweepReference_.end(), reference, reference + take);
    sweepMeasurement_.insert(sweepMeasurement_.end(), measurement, measurement + take);
}

void SystemMeasurement::update() {
    if (tracking_ && transfer_.framesAveraged() > 0) {
        const DelayEstimate found = findDelay();
        // Following the delay clears the averages; only a change of more than a tenth of a
        // sample is worth that.
        if (found.found &&
            std::abs(found.seconds - transfer_.delayCompensation()) > 0.1 / sampleRate_)
            applyDelay();
    }
    transfer_.update();
    if (recordingSweep() && sweepReference_.size() >= sweepWanted_) analyseSweep();
}

// Dropping sweep_ ends a recording in progress, so a sweep must be started after this, not before.
// The last response, decay figures and sweep delay stay readable.
void SystemMeasurement::reset() {
    transfer_.reset();
    sweep_.reset();
    sweepReference_.clear();
    sweepMeasurement_.clear();
}

DelayEstimate SystemMeasurement::findDelay() {
    if (transfer_.framesAveraged() == 0) return delay_ = {};
    // The compensation already taken out is added back: the delay is the system's.
    DelayEstimate found = finder_.find(transfer_.referencePower(), transfer_.crossSpectrum(),
                                       sampleRate_, DelayMethod::ImpulsePeak);
    // The compensation goes back in as whole samples: one of 10.4 samples adds 10.
    if (found.found)
        found.seconds +=
            double(std::llround(transfer_.delayCompensation() * sampleRate_)) / sampleRate_;
    return delay_ = found;
}

void SystemMeasurement::applyDelay() {
    // A negative delay is applied as 0 and one past maxDelay() as that limit; delay_ keeps the
    // value found.
    if (delay_.found)
        transfer_.setDelayCompensation(std::clamp(delay_.seconds, 0.0, transfer_.maxDelay()));
}

void SystemMeasurement::clearDelay() {
    transfer_.setDelayCompensation(0);
}

void SystemMeasurement::startSweep(const SweepSettings& settings) {
    sweep_ = std::make_unique<LogSweep>(settings, sampleRate_);
    const auto responseLength = std::int64_t(kResponseSeconds * sampleRate_);
    sweep_->prepareFor(responseLength);
    // The recording runs past the sweep by the response length, 96000 samples at 48000 Hz, so that
    // the room can die away inside it.
    sweepWanted_ = std::size_t(sweep_->length() + responseLength);
    sweepReference_.clear();
    sweepMeasurement_.clear();
    sweepReference_.reserve(sweepWanted_);
    sweepMeasurement_.reserve(sweepWanted_);
    analysed_ = false;
}

double SystemMeasurement::sweepProgress() const {
    if (!sweep_ || sweepWanted_ == 0) return 0;
    return analysed_ ? 1.0 : double(sweepReference_.size()) / double(sweepWanted_);
}

void SystemMeasurement::analyseSweep() {
    // Makes recordingSweep() false, so write() records no more and update() does not analyse the
    // same sweep again.
    analysed_ = true;
    const auto responseLength = std::int64_t(kResponseSeconds * sampleRate_);
    const auto left = sweep_->impulseResponse(sweepReference_, responseLength);
    const auto arrived = sweep_->impulseResponse(sweepMeasurement_, responseLength);
    const double start = peakPosition(left.ir);
    const auto at = std::size_t(std::max(0.0, start));
    // A reference peak in the second half of the arrived response leaves at most half of it for
    // the decay, which counts as incomplete.
    incomplete_ = left.tailCut || arrived.tailCut || at >= arrived.ir.size() / 2;
    response_.assign(arrived.ir.begin() + std::ptrdiff_t(std::min(at, arrived.ir.size())),
                     arrived.ir.end());
    decay_ = analyseDecay(response_, sampleRate_);
    sweepDelay_ = {};
    if (!response_.empty()) {
        sweepDelay_.found = true;
        // A reference peak at 100 and a microphone peak at 580 give 480 samples, 10 ms at 48000
        // Hz.
        sweepDelay_.seconds = (peakPosition(arrived.ir) - start) / sampleRate_;
    }
}

}  // namespace stagehand::system
