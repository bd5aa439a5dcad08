// The audio thread allocates nothing while it renders, whatever the main thread asks of it; and a
// spectrum query allocates nothing once its size has been planned. operator new is replaced in
// this program to count allocations per thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "audio_churn.h"

namespace {

thread_local bool tCounting = false;
std::atomic<long> gCounted{0};

void* allocate(std::size_t size) {
    if (tCounting) gCounted.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    if (tCounting) gCounted.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

// Out of line, so the compiler does not pair the inlined free with an operator new it can see.
[[gnu::noinline]] void release(void* p) noexcept {
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept {
    return operator new(size, t);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}

namespace stagehand::testing {
namespace {

TEST(AudioThreadAllocations, NoneWhileRendering) {
    World world;
    // Everything the render thread allocates from its first render on is counted.
    auto device = std::make_unique<ThreadedDevice>([] { tCounting = true; });
    ThreadedDevice& running = *device;
    AudioSystem& system = world.addService(threadedSystem(std::move(device)));
    gCounted = 0;
    churn(world, system, running, 200);
    EXPECT_EQ(gCounted.load(), 0) << "heap allocations on the audio thread";
}

TEST(AudioThreadAllocations, TheCounterSeesAllocations) {
    tCounting = true;
    gCounted = 0;
    auto p = std::make_unique<int>(1);
    tCounting = false;
    EXPECT_EQ(gCounted.load(), 1);
}

TEST(SpectrumAllocations, NoneOnceTheSizeIsPlanned) {
    realtime::SampleTap tap;
    SpectrumAnalyzer analyzer;
    std::vector<float> bins(2048);
    analyzer.compute(tap, 0, bins, SpectrumWindow::BlackmanHarris);  // plans and makes the window
    gCounted = 0;
    tCounting = true;
    for (int i = 0; i < 10; ++i) analyzer.compute(tap, i % 2, bins, SpectrumWindow::BlackmanHarris);
    tCounting = false;
    EXPECT_EQ(gCounted.load(), 0);
}

}  // namespace
}  // namespace stagehand::testing
