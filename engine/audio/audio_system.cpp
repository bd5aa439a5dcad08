// The audio system service; see audio_system.h. Main thread, except render() (audio thread).
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace stagehand {

namespace {

// The renderer needs a rate before the device is known to work; 48000 Hz when it is not.
int openDevice(AudioDevice& device, bool& opened, std::string& description) {
    opened = device.open();
    description = device.description();
    return opened && device.sampleRate() > 0 ? device.sampleRate() : 48000;
}

// The most one render between two fills covers: well within a stream's ring.
constexpr double kLongestFillPeriod = 0.25;

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device,
                         std::unique_ptr<CaptureBackend> capture)
    : device_(std::move(device)),
      capture_(std::move(capture)),
      context_(std::make_shared<AudioContext>(openDevice(*device_, running_, description_))),
      listener_(*context_),
      microphone_(std::make_unique<Microphone>(*context_, capture_.get())),
      recorder_(std::make_unique<OutputRecorder>(context_->renderer().outputTap(),
                                                 context_->sampleRate())) {
    feed_.renderer = &context_->renderer();
    if (capture_)
        capture_->setOutputMonitor(&context_->renderer().outputTap(), device_->bufferFrames(),
                                   context_->sampleRate());
    // Without an audio thread the main thread applies the commands itself.
    if (!running_ || device_->frameDriven())
        context_->link().setDrain([this] { applyCommandsHere(); });
    if (!running_) {
        log::warning("Audio output '" + description_ + "' did not open; running without sound");
        return;
    }
    log::info("Audio output: " + description_ + ", " + std::to_string(device_->sampleRate()) +
              " Hz, " + std::to_string(device_->bufferFrames()) + "-frame buffer");
    streams_->useWorker(!device_->frameDriven());
    device_->start(feed_);
}

AudioSystem::~AudioSystem() {
    if (running_) device_->stop();
    running_ = false;
    streams_->useWorker(false);
    microphone_.reset();
    recorder_.reset();
    context_.reset();
    device_.reset();
    capture_.reset();
}

void AudioSystem::beginFrame(World&) {
    context_->link().collect();
    if (running_ && device_->lost()) replaceLostDevice();
    microphone_->checkDevices();
    streams_->onFrame();
}

void AudioSystem::replaceLostDevice() {
    const std::string lost = description_;
    device_->stop();  // joins the device's thread: from here the main thread may render
    running_ = false;
    std::unique_ptr<AudioDevice> next =
        fallback_ ? fallback_(context_->sampleRate(), device_->bufferFrames()) : nullptr;
    streams_->useWorker(false);
    if (next && next->open()) {
        device_ = std::move(next);
        streams_->useWorker(!device_->frameDriven());
        description_ = device_->description();
        running_ = true;
        if (device_->frameDriven()) context_->link().setDrain([this] { applyCommandsHere(); });
        device_->start(feed_);
    } else {
        context_->link().setDrain([this] { applyCommandsHere(); });
    }
    log::warning("Sound output '" + lost + "' was removed; " +
                 (running_ ? "going on with the " + description_ : std::string("going on")) +
                 " without sound until the app starts again");
    outputNotice_ = "The sound output was disconnected. Restart the app to hear sound again.";
}

void AudioSystem::endFrame(World& world) {
    if (!running_)
        applyCommandsHere();  // so that nothing piles up; no sound
    else if (device_->frameDriven())
        advanceFrameDriven(double(world.clock().frameSeconds));
    recorder_->collect();
}

void AudioSystem::advanceFrameDriven(double seconds) {
    // A long frame goes in pieces, so that no render runs past what the streams hold.
    do {
        const double piece = std::min(seconds, kLongestFillPeriod);
        streams_->fillNow();
        device_->advance(piece);
        seconds -= piece;
    } while (seconds > 0);
}

bool AudioSystem::loadMixer(std::string_view resourcePath) {
    auto layout = loadMixerLayout(resourcePath);
    if (!layout) return false;
    context_->useMixer(*layout);
    log::info("Mixer '" + layout->name + "' loaded from " + std::string(resourcePath));
    return true;
}

bool AudioSystem::recordOutput(const std::filesystem::path& file, double seconds) {
    if (!running_) {
        log::warning("No audio output to record");
        return false;
    }
    return recorder_->start(file, seconds);
}

}  // namespace stagehand
