// A bounded single-producer single-consumer queue of trivially copyable items, preallocated at
// construction. One thread pushes (the main thread), one thread pops (the audio thread); neither
// ever blocks, locks or allocates. The queue owns its storage.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace stagehand::realtime {

// Keeps the producer's and the consumer's indices on separate cache lines.
inline constexpr std::size_t kCacheLine = 64;

template <class T>
class SpscQueue {
    static_assert(std::is_trivially_copyable_v<T>, "items are copied by value between threads");

  public:
    // Capacity is rounded up to a power of two.
    explicit SpscQueue(std::size_t capacity) : mask_(roundUp(capacity) - 1) {
        items_ = std::make_unique<T[]>(mask_ + 1);
    }
    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    std::size_t capacity() const { return mask_ + 1; }

    // Producer side. False when full (the item is not queued).
    bool push(const T& item) noexcept {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) > mask_) return false;
        items_[tail & mask_] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side. False when empty.
    bool pop(T& out) noexcept {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        out = items_[head & mask_];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Bulk forms: as many of the n items as fit (push) or are there (pop); returns the count.
    std::size_t push(const T* items, std::size_t n) noexcept {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t room = capacity() - (tail - head_.load(std::memory_order_acquire));
        const std::size_t count = n < room ? n : room;
        for (std::size_t i = 0; i < count; ++i) items_[(tail + i) & mask_] = items[i];
        tail_.store(tail + count, std::memory_order_release);
        return count;
    }
    std::size_t pop(T* out, std::size_t n) noexcept {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t ready = tail_.load(std::memory_order_acquire) - head;
        const std::size_t count = n < ready ? n : ready;
        for (std::size_t i = 0; i < count; ++i) out[i] = items_[(head + i) & mask_];
        head_.store(head + count, std::memory_order_release);
        return count;
    }

    // Either side: an estimate (exact when the other side is idle).
    std::size_t size() const noexcept {
        return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
    }

  private:
    static std::size_t roundUp(std::size_t n) {
        std::size_t p = 1;
        while (p < n) p <<= 1;
        return p;
    }

    std::unique_ptr<T[]> items_;
    std::size_t mask_;
    alignas(kCacheLine) std::atomic<std::size_t> head_{0};
    alignas(kCacheLine) std::atomic<std::size_t> tail_{0};
};

}  // namespace stagehand::realtime
