// The dual-channel transfer function between a reference (what goes into the system) and a
// measurement (what the microphone hears): Hann-windowed frames of fftSize samples at 75 %
// overlap, averaged auto and cross spectra Gxx, Gyy, Gxy (over a number of frames, or
// exponentially), then H1 = Gxy / Gxx and the coherence γ² = |Gxy|² / (Gxx Gyy). The delay
// compensation holds the reference back by the whole samples of the delay, so that each frame of
// the measurement meets the reference that caused it (else the frames share less and the
// coherence drops); the fraction of a sample left turns the cross spectrum back before
// smoothing, so the phase shows the system without its travel time.
//
//     TransferFunction tf(16384, 48000);
//     tf.write(reference, measurement, count);   // any block sizes, aligned streams
//     tf.update();                               // then read magnitudeDb(), phaseDegrees() ...
//
// Main thread. The constructor and the set... calls allocate; write, analyseFrame and update
// do not.
#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

#include "app/system/octave_smoother.h"
#include "app/system/real_fft.h"

namespace stagehand::system {

enum class Averaging { Count, Exponential };

class TransferFunction {
  public:
    TransferFunction(int fftSize, double sampleRate);

    int fftSize() const { return fft_.size(); }
    int bins() const { return fft_.bins(); }
    double sampleRate() const { return sampleRate_; }
    int hop() const { return fft_.size() / 4; }

    // Count: the mean of the last `frames` frames; Exponential: each frame weighs 1/frames.
    // Both clear the averages.
    void setAveraging(Averaging averaging, int frames);
    void setSmoothing(Smoothing smoothing);
    // The delay taken out, in seconds (0 up to maxDelay()); clears the averages, the frames
    // after it are aligned.
    void setDelayCompensation(double seconds);
    double maxDelay() const { return double(delayLine_.size() - 1) / sampleRate_; }
    double delayCompensation() const { return delay_; }
    // Forgets the averages and any samples waiting for a frame.
    void reset();

    // Aligned reference and measurement samples; a frame is analysed at every hop. The number of
    // frames analysed.
    int write(const float* reference, const float* measurement, std::size_t count);
    // One frame of fftSize samples of each, without the stream buffering.
    void analyseFrame(const float* reference, const float* measurement);
    int framesAveraged() const { return framesAveraged_; }

    // Forms the smoothed magnitude, phase and coherence from the current averages.
    void update();
    double binFrequency(int bin) const { return bin * sampleRate_ / fft_.size(); }
    std::span<const double> magnitudeDb() const { return magnitudeDb_; }
    // Unwrapped from the lowest bin up, in degrees, after the delay compensation.
    std::span<const double> phaseDegrees() const { return phaseDegrees_; }
    std::span<const double> coherence() const { return coherence_; }

    // The averaged spectra before smoothing and compensation.
    std::span<const double> referencePower() const { return gxx_; }
    std::span<const double> measurementPower() const { return gyy_; }
    std::span<const std::complex<double>> crossSpectrum() const { return gxy_; }

  private:
    void accumulate();

    RealFft fft_;
    RealFft measurementFft_;
    double sampleRate_;
    std::vector<double> window_;
    Averaging averaging_ = Averaging::Count;
    int frames_ = 16;
    int framesAveraged_ = 0;
    double delay_ = 0;
    std::size_t delaySamples_ = 0;

    // The reference's delay line: a ring of half a frame.
    std::vector<float> delayLine_;
    std::size_t delayAt_ = 0;

    // Stream buffering: the last fftSize samples of each channel, and how many are new.
    std::vector<float> referenceHistory_, measurementHistory_;
    int filled_ = 0;
    int sinceFrame_ = 0;

    // Averages, and for counted averaging each frame's own spectra in a ring.
    std::vector<double> gxx_, gyy_;
    std::vector<std::complex<double>> gxy_;
    std::vector<double> ringXx_, ringYy_;
    std::vector<std::complex<double>> ringXy_;
    int ringNext_ = 0;

    OctaveSmoother smoother_;
    std::vector<double> smoothXx_, smoothYy_, smoothRe_, smoothIm_, scratch_;
    std::vector<double> magnitudeDb_, phaseDegrees_, coherence_;
};

}  // namespace stagehand::system
