// A real-to-complex FFT of one size in double precision, with its own aligned buffers: forward
// turns input() into spectrum() (size/2 + 1 bins), inverse turns spectrum() back into input()
// (unnormalised: scaled by size; it overwrites the spectrum). Plans are made at construction on
// the main thread; forward and inverse allocate nothing and may run on any one thread at a time.
#pragma once

#include <complex>
#include <span>

namespace stagehand::system {

class RealFft {
  public:
    explicit RealFft(int size);
    ~RealFft();
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    int size() const { return size_; }
    int bins() const { return size_ / 2 + 1; }
    std::span<double> input() { return {input_, std::size_t(size_)}; }
    std::span<std::complex<double>> spectrum() { return {spectrum_, std::size_t(bins())}; }

    void forward();
    void inverse();

  private:
    int size_;
    double* input_ = nullptr;
    std::complex<double>* spectrum_ = nullptr;
    void* forwardPlan_ = nullptr;
    void* inversePlan_ = nullptr;
};

// The smallest power of two not below n.
int powerOfTwoAtLeast(long n);

}  // namespace stagehand::system
