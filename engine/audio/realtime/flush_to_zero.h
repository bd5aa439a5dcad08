// While one of these lives, the calling thread's floating-point unit treats subnormal numbers as
// zero, in and out (MXCSR's FTZ and DAZ on x86-64, FPCR's FZ on 64-bit Arm). Filters and
// envelopes that decay towards silence otherwise spend a long time in subnormals, which cost many
// times a normal operation. The previous mode comes back when it ends, so a render that runs on
// the main thread (the offline device) leaves the main thread's arithmetic as it was.
// Costs two register reads and two writes; never blocks or allocates.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace stagehand::realtime {

class FlushToZeroScope {
  public:
    FlushToZeroScope() noexcept : saved_(read()) { write(saved_ | kFlushBits); }
    ~FlushToZeroScope() { write(saved_); }
    FlushToZeroScope(const FlushToZeroScope&) = delete;
    FlushToZeroScope& operator=(const FlushToZeroScope&) = delete;

  private:
#if defined(__x86_64__) || defined(__SSE2__)
    static constexpr std::uint64_t kFlushBits = 0x8040;  // FTZ (bit 15) and DAZ (bit 6)
    static std::uint64_t read() noexcept {
        return _mm_getcsr();
    }
    static void write(std::uint64_t v) noexcept {
        _mm_setcsr(static_cast<unsigned>(v));
    }
#elif defined(__aarch64__)
    static constexpr std::uint64_t kFlushBits = std::uint64_t{1} << 24;  // FZ
    static std::uint64_t read() noexcept {
        std::uint64_t v;
        asm volatile("mrs %0, fpcr" : "=r"(v));
        return v;
    }
    static void write(std::uint64_t v) noexcept {
        asm volatile("msr fpcr, %0" : : "r"(v));
    }
#else
    static constexpr std::uint64_t kFlushBits = 0;
    static std::uint64_t read() noexcept {
        return 0;
    }
    static void write(std::uint64_t) noexcept {}
#endif
    std::uint64_t saved_;
};

}  // namespace stagehand::realtime
