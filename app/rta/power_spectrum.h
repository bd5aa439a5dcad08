// The power spectrum of a block of samples, windowed, through FFTW's single-precision real
// transform. Bin k (0 .. size/2) holds the mean square the block has within k ± 1/2 bin, scaled
// so that the bins of a broadband signal sum to its mean square; a sine's bins sum to its mean
// square too, and its peak bin times toneScale() is its mean square when it sits on the bin
// (nearly so between bins with the flat-top window). The plan and the buffers are made at
// construction; compute allocates nothing. Main thread only (FFTW planning is not thread-safe).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace stagehand::rta {

enum class WindowKind { Hann, BlackmanHarris, FlatTop, Rectangular };

inline constexpr std::array<WindowKind, 4> kAllWindows = {
    WindowKind::Hann, WindowKind::BlackmanHarris, WindowKind::FlatTop, WindowKind::Rectangular};

std::string_view windowName(WindowKind window);
// The window's value at sample i of n (periodic form).
double windowValue(WindowKind window, std::size_t i, std::size_t n);

class PowerSpectrum {
  public:
    // size: a power of two from 16 to 65536.
    PowerSpectrum(std::size_t size, WindowKind window);
    ~PowerSpectrum();
    PowerSpectrum(const PowerSpectrum&) = delete;
    PowerSpectrum& operator=(const PowerSpectrum&) = delete;

    std::size_t size() const { return size_; }
    std::size_t binCount() const { return size_ / 2 + 1; }
    WindowKind window() const { return window_; }
    // The window's equivalent noise bandwidth in bins.
    double toneScale() const { return toneScale_; }

    // samples: size() of them, oldest first; out: binCount() of them.
    void compute(std::span<const float> samples, std::span<float> out);

  private:
    struct Plan;
    std::size_t size_;
    WindowKind window_;
    double toneScale_ = 1;
    double scale_ = 1;
    std::vector<float> windowTable_;
    Plan* plan_;
};

}  // namespace stagehand::rta
