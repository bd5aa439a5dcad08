/*
 * Wraps a pair of FFTW plans, made once in the constructor over two buffers the object owns, so
 * that each later transform is only an execute on the same memory.
 */
#include "app/system/real_fft.h"

#include <fftw3.h>

#include <algorithm>

namespace stagehand::system {

RealFft::RealFft(int size) : size_(std::max(size, 2)) {
    input_ = fftw_alloc_real(std::size_t(size_));
    auto* out = fftw_alloc_complex(std::size_t(bins()));
    spectrum_ = reinterpret_cast<std::complex<double>*>(out);
    std::fill(input_, input_ + size_, 0.0);
    forwardPlan_ = fftw_plan_dft_r2c_1d(size_, input_, out, FFTW_ESTIMATE);
    inversePlan_ = fftw_plan_dft_c2r_1d(size_, out, input_, FFTW_ESTIMATE);
}

RealFft::~RealFft() {
    fftw_destroy_plan(static_cast<fftw_plan>(forwardPlan_));
    fftw_destroy_plan(static_cast<fftw_plan>(inversePlan_));
    fftw_free(spectrum_);
    fftw_free(input_);
}

void RealFft::forward() {
    fftw_execute(static_cast<fftw_plan>(forwardPlan_));
}

void RealFft::inverse() {
    fftw_execute(static_cast<fftw_plan>(inversePlan_));
}

// Doubles from 2, so any n of 2 or less, negative included, gives 2; 1000 gives 1024.
int powerOfTwoAtLeast(long n) {
    int size = 2;
    while (size < n) size *= 2;
    return size;
}

}  // namespace stagehand::system
