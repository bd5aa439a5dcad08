// Convolution of a stream with a long impulse response (a room), by uniformly partitioned FFT
// convolution: the response is cut into blocks of kBlock samples, each block's spectrum kept,
// and every kBlock input samples the spectra of the last inputs are multiplied with them and
// summed (overlap-save). The output lags the input by kBlock samples; process() takes and gives
// any counts. The constructor (main thread) allocates everything; process() may run on the
// audio thread and never blocks or allocates.
#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace stagehand::system {

class RealFft;

class RoomConvolver {
  public:
    static constexpr int kBlock = 256;

    explicit RoomConvolver(std::span<const float> impulseResponse);
    ~RoomConvolver();

    std::size_t length() const { return length_; }
    int latency() const { return kBlock; }
    // out[i] is the convolution's sample latency() samples before in[i]'s.
    void process(const float* in, float* out, std::size_t count);

  private:
    void runBlock();

    std::size_t length_;
    std::size_t partitions_;
    std::unique_ptr<RealFft> fft_;
    std::vector<std::complex<double>> responseSpectra_;  // partitions × bins
    std::vector<std::complex<double>> inputSpectra_;     // a ring of the last partitions inputs
    std::vector<std::complex<double>> sum_;
    std::vector<double> previous_;  // the last block of input (the first half of each frame)
    std::vector<float> pendingIn_, readyOut_;
    std::size_t newest_ = 0;
    std::size_t fill_ = 0;
};

}  // namespace stagehand::system
