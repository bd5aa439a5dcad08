// An output device driven by the frame loop: each advance() renders exactly the samples that the
// time so far covers at its rate and were not rendered yet (the fraction of a sample carries over
// to the next call), so the same frames always give the same samples. The output is discarded (read
// it through the listener, or record it). Serves headless runs and tests ("offline") and machines
// without sound hardware ("null"). Main thread only; it owns its render buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace stagehand {

class OfflineDevice : public AudioDevice {
  public:
    OfflineDevice(int sampleRate, int bufferFrames, std::string label = "offline");

    bool open() override;
    std::string description() const override { return label_; }
    int sampleRate() const override { return sampleRate_; }
    int bufferFrames() const override { return bufferFrames_; }
    void start(AudioRenderCallback& callback) override;
    void stop() override;
    bool frameDriven() const override { return true; }
    void advance(double seconds) override;

    // Renders a number of frames now (tests and benchmarks), in buffer-sized pieces.
    void renderFrames(std::size_t frames);
    std::uint64_t framesRendered() const { return rendered_; }

  private:
    int sampleRate_;
    int bufferFrames_;
    std::string label_;
    AudioRenderCallback* callback_ = nullptr;
    std::vector<float> buffer_;
    double elapsed_ = 0;     // seconds advanced so far
    std::uint64_t due_ = 0;  // frames those seconds covered at the last advance
    std::uint64_t rendered_ = 0;
};

// The device for machines without sound hardware: frame-driven like the offline device, so
// sources still advance and taps still fill, but nothing is heard.
std::unique_ptr<AudioDevice> makeNullDevice(int sampleRate, int bufferFrames);

}  // namespace stagehand
