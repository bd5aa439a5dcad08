// The audio system: a service of the world that owns the output device, the capture backend, the
// renderer (mixer graph, voices, taps) and the facilities the app reads: the listener, the mixer,
// the microphone, output recording. Main thread only.
//
// Each frame it frees what the audio thread has let go of (beginFrame) and, with a frame-driven
// device, renders exactly the samples that the frame's duration covers, carrying the fraction of
// a sample to the next frame (endFrame), so headless runs are sample-exact and repeatable. Streamed
// clips are decoded ahead by its stream feeder: before each render with a frame-driven device, by
// the feeder's worker thread otherwise.
// Shutdown goes in order: stop the device (its thread is joined), end the captures, then free the
// renderer and everything it used.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_context.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/capture_backend.h"
#include "engine/audio/listener.h"
#include "engine/audio/microphone.h"
#include "engine/audio/output_recorder.h"
#include "engine/audio/stream_feeder.h"
#include "engine/core/service.h"

namespace stagehand {

class AudioSystem : public Service {
  public:
    // Makes the device used when the output goes away mid-run (the null device).
    using DeviceFactory = std::function<std::unique_ptr<AudioDevice>(int sampleRate, int frames)>;

    ServiceSlot slot() const override { return ServiceSlot::Audio; }
    // Opens and starts the device (a device that fails to open is logged and the system runs
    // without sound: nothing renders, sources stay silent). capture may be null (no microphone).
    AudioSystem(std::unique_ptr<AudioDevice> device, std::unique_ptr<CaptureBackend> capture);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    void beginFrame(World& world) override;
    void endFrame(World& world) override;

    // Replaces a device that reports lost() (checked at the start of each frame): the old one is
    // stopped and the renderer goes on, at the same rate, on the fallback device (or with no
    // device when there is none). Said once in the log; outputNotice() says it for the screen.
    void setFallbackDevice(DeviceFactory factory) { fallback_ = std::move(factory); }
    // For the user, while the sound output is gone: empty when all is well.
    const std::string& outputNotice() const { return outputNotice_; }

    bool running() const { return running_; }
    const std::string& deviceDescription() const { return description_; }
    int outputSampleRate() const { return context_->sampleRate(); }
    AudioDevice& device() { return *device_; }

    Listener& listener() { return listener_; }
    Mixer& mixer() { return context_->mixer(); }
    // Loads a mixer layout resource ("Mixers/Trainer") in place of the current mixer. False (and
    // the current mixer kept) when it cannot be read.
    bool loadMixer(std::string_view resourcePath);
    void useMixer(const MixerLayout& layout) { context_->useMixer(layout); }
    Microphone& microphone() { return *microphone_; }
    SpectrumAnalyzer& spectrumAnalyzer() { return context_->analyzer(); }

    // Records the total output for `seconds` into a WAV file (32-bit float, stereo).
    bool recordOutput(const std::filesystem::path& file, double seconds);
    bool recordingOutput() const { return recorder_->recording(); }

    // For sound sources.
    const std::shared_ptr<AudioContext>& context() const { return context_; }
    const std::shared_ptr<StreamFeeder>& streams() const { return streams_; }

  private:
    // What the device calls: the renderer's render path.
    class Feed final : public AudioRenderCallback {
      public:
        realtime::MixRenderer* renderer = nullptr;
        void render(float* interleavedStereo, std::size_t frames) noexcept override {
            renderer->render(interleavedStereo, frames);
        }
    };
    // Applies queued commands on the main thread when no audio thread does (no sound).
    void applyCommandsHere() { feed_.render(nullptr, 0); }
    void replaceLostDevice();
    // A frame-driven device's render of one frame, with the streams filled before each piece.
    void advanceFrameDriven(double seconds);

    std::unique_ptr<AudioDevice> device_;
    std::unique_ptr<CaptureBackend> capture_;
    bool running_ = false;
    std::string description_;
    DeviceFactory fallback_;
    std::string outputNotice_;
    std::shared_ptr<AudioContext> context_;
    Listener listener_;
    std::unique_ptr<Microphone> microphone_;
    std::unique_ptr<OutputRecorder> recorder_;
    std::shared_ptr<StreamFeeder> streams_ = std::make_shared<StreamFeeder>();
    Feed feed_;
};

}  // namespace stagehand
