/*
 * Convolves a stream with a fixed response in blocks of 256 samples by overlap-save. The
 * constructor transforms the response's partitions once; process() trades samples one at a time
 * between the caller and two block buffers, and whenever a block fills, runBlock() turns it into
 * the next block of output. One RealFft serves both directions, so its buffers are scratch space
 * that the next transform overwrites.
 */
#include "app/system/room_convolver.h"

#include <algorithm>

#include "app/system/real_fft.h"

namespace stagehand::system {

namespace {
constexpr auto kBlock = std::size_t(RoomConvolver::kBlock);
constexpr std::size_t kBins = kBlock + 1;  // of a 2 × kBlock transform
}  // namespace

// The partition count rounds up, so 257 samples take two; an empty response keeps one partition of
// zeroes and gives silence.
RoomConvolver::RoomConvolver(std::span<const float> impulseResponse)
    : length_(impulseResponse.size()),
      partitions_(std::max<std::size_t>(1, (impulseResponse.size() + kBlock - 1) / kBlock)),
      fft_(std::make_unique<RealFft>(int(2 * kBlock))),
      responseSpectra_(partitions_ * kBins),
      inputSpectra_(partitions_ * kBins),
      sum_(kBins),
      previous_(kBlock, 0.0),
      pendingIn_(kBlock, 0.0f),
      readyOut_(kBlock, 0.0f) {
    auto in = fft_->input();
    const auto spectrum = fft_->spectrum();
    // Each partition zero-padded to the frame; the inverse transform's factor folded in.
    const double scale = 1.0 / double(2 * kBlock);
    for (std::size_t p = 0; p < partitions_; ++p) {
        std::fill(in.begin(), in.end(), 0.0);
        for (std::size_t i = 0; i < kBlock && p * kBlock + i < length_; ++i)
            in[i] = double(impulseResponse[p * kBlock + i]) * scale;
        fft_->forward();
        std::copy(spectrum.begin(), spectrum.end(),
                  responseSpectra_.begin() + std::ptrdiff_t(p * kBins));
    }
}

RoomConvolver::~RoomConvolver() = default;

void RoomConvolver::process(const float* in, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // out[i] is written before in[i] is read, so the two must not be the same buffer.
        out[i] = readyOut_[fill_];
        pendingIn_[fill_] = in[i];
        if (++fill_ == kBlock) {
            runBlock();
            fill_ = 0;
        }
    }
}

void RoomConvolver::runBlock() {
    // The frame: the previous block, then the new one; its transform joins the ring.
    auto frame = fft_->input();
    std::copy(previous_.begin(), previous_.end(), frame.begin());
    for (std::size_t i = 0; i < kBlock; ++i) {
        frame[kBlock + i] = double(pendingIn_[i]);
        previous_[i] = double(pendingIn_[i]);
    }
    fft_->forward();
    // The ring runs backwards: stepping down by one overwrites the oldest spectrum, and newest_ +
    // p then finds the input of p blocks ago. With 4 partitions newest_ goes 0, 3, 2, 1, 0.
    newest_ = (newest_ + partitions_ - 1) % partitions_;
    const auto spectrum = fft_->spectrum();
    std::copy(spectrum.begin(), spectrum.end(),
              inputSpectra_.begin() + std::ptrdiff_t(newest_ * kBins));

    // Σ over partitions p of input(now - p) · response(p).
    std::fill(sum_.begin(), sum_.end(), 0.0);
    for (std::size_t p = 0; p < partitions_; ++p) {
        const auto* x = inputSpectra_.data() + ((newest_ + p) % partitions_) * kBins;
        const auto* h = responseSpectra_.data() + p * kBins;
        for (std::size_t k = 0; k < kBins; ++k) sum_[k] += x[k] * h[k];
    }
    std::copy(sum_.begin(), sum_.end(), spectrum.begin());
    fft_->inverse();
    // Overlap-save: the second half of the frame is the valid output.
    for (std::size_t i = 0; i < kBlock; ++i) readyOut_[i] = float(frame[kBlock + i]);
}

}  // namespace stagehand::system
