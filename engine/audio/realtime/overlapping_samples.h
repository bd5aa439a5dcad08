// Samples that one thread writes while another may be copying them, with a counter announced
// before the writes and one published after, so the reader can tell afterwards which of its
// copies the writer overlapped (the output taps, the capture sessions). The samples are plain
// floats ordered by fences, so copies vectorise. ThreadSanitizer does not model fences: under it
// the samples and the announcement are sequentially consistent atomics instead, which order them
// the way the fences do, so it checks the counters' ordering rather than reporting the overlap
// the check already handles.
#pragma once

#include <atomic>

#if defined(__SANITIZE_THREAD__)
#define STAGEHAND_ATOMIC_SAMPLES 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define STAGEHAND_ATOMIC_SAMPLES 1
#endif
#endif

namespace stagehand::realtime {

#ifdef STAGEHAND_ATOMIC_SAMPLES
inline constexpr std::memory_order kSampleOrder = std::memory_order_seq_cst;
inline float loadSample(const float& s) {
    return std::atomic_ref<float>(const_cast<float&>(s)).load(kSampleOrder);
}
inline void storeSample(float& s, float v) {
    std::atomic_ref<float>(s).store(v, kSampleOrder);
}
inline void sampleFence(std::memory_order) {}
#else
// The order of the announcement itself: the fences order it against the samples.
inline constexpr std::memory_order kSampleOrder = std::memory_order_relaxed;
inline float loadSample(const float& s) {
    return s;
}
inline void storeSample(float& s, float v) {
    s = v;
}
inline void sampleFence(std::memory_order order) {
    std::atomic_thread_fence(order);
}
#endif

}  // namespace stagehand::realtime
