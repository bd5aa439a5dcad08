// Test device: its own thread renders blocks back to back as fast as it can until stopped, so
// tests can change things while audio runs. Waiting for progress has a deadline (a test fails,
// never hangs). Made and stopped on the main thread; render runs on the device's thread, which
// calls onAudioThread() first.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/audio_device.h"

namespace stagehand::testing {

// What a shutdown did to the device, readable after the device is gone.
struct DeviceShutdownRecord {
    bool stoppedByOwner = false;  // stop() was called before the device was destroyed
    bool destroyed = false;
    std::uint64_t blocksAtStop = 0;
};

class ThreadedDevice final : public AudioDevice {
  public:
    explicit ThreadedDevice(std::function<void()> onAudioThread = {},
                            std::shared_ptr<DeviceShutdownRecord> record = {})
        : onAudioThread_(std::move(onAudioThread)), record_(std::move(record)) {}
    ~ThreadedDevice() override {
        const bool wasStopped = stopping_.load(std::memory_order_acquire);
        stop();
        if (record_) {
            record_->stoppedByOwner = wasStopped;
            record_->destroyed = true;
        }
    }

    bool open() override { return true; }
    std::string description() const override { return "test thread"; }
    int sampleRate() const override { return 48000; }
    int bufferFrames() const override { return kBlock; }

    void start(AudioRenderCallback& callback) override {
        thread_ = std::thread([this, &callback] {
            std::vector<float> buffer(kBlock * 2);  // the device's own, before rendering starts
            if (onAudioThread_) onAudioThread_();
            while (!stopping_.load(std::memory_order_acquire)) {
                callback.render(buffer.data(), kBlock);
                blocks_.fetch_add(1, std::memory_order_release);
                std::this_thread::yield();
            }
        });
    }
    void stop() override {
        stopping_.store(true, std::memory_order_release);
        if (thread_.joinable()) thread_.join();
        if (record_) record_->blocksAtStop = blocks();
    }

    std::uint64_t blocks() const { return blocks_.load(std::memory_order_acquire); }
    // Waits until `count` more blocks have been rendered; fails the test after 30 s.
    void waitForBlocks(std::uint64_t count) const {
        const std::uint64_t target = blocks() + count;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (blocks() < target) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the audio thread made no progress";
                return;
            }
            std::this_thread::yield();
        }
    }

  private:
    static constexpr std::size_t kBlock = 256;
    std::function<void()> onAudioThread_;
    std::shared_ptr<DeviceShutdownRecord> record_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> blocks_{0};
};

}  // namespace stagehand::testing
