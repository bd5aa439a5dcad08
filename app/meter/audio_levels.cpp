// The microphone level meter; see audio_levels.h.
#include "app/meter/audio_levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/meter/meter_settings.h"
#include "app/navigation/message.h"
#include "app/navigation/stored_settings.h"
#include "app/spectrum/spectrum_filter.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/app_settings_page.h"
#include "engine/render/text/number_format.h"
#include "engine/ui/label.h"

namespace stagehand {

void AudioLevels::onStart() {
    message = object().find<Message>();
    calibrationOffset = storedCalibrationOffset(storedSettings());
    startCapture();
    const auto window = std::size_t(std::max<std::int32_t>(qSamples, 0));
    samples.assign(window, 0.0f);
    weighted_.assign(window, 0.0f);
    weighedCount_ = 0;
    lastSound_ = 0;
    // The weighting runs at the rate of what it filters: the capture's.
    aWeight.init(kCaptureRate);

    spectrumFilter = world().findComponent<SpectrumFilter>();
    SetSpectrumSensitivity(kStartSensitivity);
}

void AudioLevels::startCapture() {
    AudioSystem* audio = world().service<AudioSystem>();
    if (!audio) {
        log::warning("AudioLevels: no audio system, so nothing is measured", &object());
        return;
    }
    CaptureReader& reader = capture_.reader;
    if (!reader.start(*audio, kCaptureRate, kClipSeconds))
        return;  // the microphone has logged why; the check will show the hint
    SoundSource* source = audioSource.get();
    if (!source) {
        log::warning("AudioLevels: no sound source to play the microphone", &object());
        return;
    }
    source->setClip(reader.clip());
    source->setLoop(true);
    source->setOutputGroup(kMeterGroup);
    // Fully left: a mono clip then reaches channel 0 at unity gain.
    source->setPan(-1.0f);
    if (micReady) reader.waitForFirstSample(kCaptureWaitSeconds);
    source->play();
}

void AudioLevels::onFrame() {
    step(world().clock().frameSeconds);
}

void AudioLevels::weighCaptured() {
    const CaptureBlock block = capture_.reader.read();
    if (weighted_.empty() || block.samples.empty()) return;
    const auto newest = std::find_if(block.samples.rbegin(), block.samples.rend(),
                                     [](float x) { return x != 0.0f; });
    if (newest != block.samples.rend())
        lastSound_ = weighedCount_ + std::uint64_t(block.samples.rend() - newest);
    scratch_.assign(block.samples.begin(), block.samples.end());
    aWeight.process(scratch_);
    const std::size_t window = weighted_.size();
    for (float x : scratch_) weighted_[std::size_t(weighedCount_++ % window)] = x;
}

void AudioLevels::step(float seconds) {
    weighCaptured();
    counter += seconds;
    if (counter > kRefreshSeconds) {
        CalcLevels();
        if (TextLabel* t = dbText.get())
            t->text = readingText(heard_ ? std::optional<float>(splValue) : std::nullopt,
                                  calibrationOffset.has_value());
        counter = 0;
    }
    if (micReady || micNotAvailable) return;
    micReady = CheckMicrophone();
    checkMicTime += seconds;
    if (!(checkMicTime > kCheckSeconds)) return;
    if (micReady) return;
    micNotAvailable = true;
    if (Message* m = message.get())
        m->Show(kNotHearingText, &AudioLevels::GotoSettings);
    else
        log::warning("AudioLevels: the microphone is not heard and there is no hint to say so",
                     &object());
}

void AudioLevels::CalcLevels() {
    // The newest samples of the weighted stream, oldest first; zeros before the first one.
    const std::size_t window = weighted_.size();
    samples.resize(window);
    const std::uint64_t start = weighedCount_ > window ? weighedCount_ - window : 0;
    std::fill(samples.begin(), samples.end(), 0.0f);
    const std::size_t held = std::size_t(weighedCount_ - start);
    for (std::size_t i = 0; i < held; ++i)
        samples[window - held + i] = weighted_[std::size_t((start + i) % window)];
    heard_ = lastSound_ > start;
    splValue = calibrationOffset
                   ? 20.0f * std::log10(ComputeRMS(samples, 0, std::int32_t(samples.size()))) +
                         float(*calibrationOffset)
                   : ComputeDB(samples, 0, std::int32_t(samples.size()));
}

float AudioLevels::ComputeRMS(std::span<const float> buffer, std::int32_t offset,
                              std::int32_t length) {
    const auto size = std::int64_t(buffer.size());
    if (offset < 0 || offset > size) {
        log::warning("AudioLevels: window at " + std::to_string(offset) +
                         " lies outside a buffer of " + std::to_string(size),
                     &object());
        rmsValue = std::numeric_limits<float>::quiet_NaN();
        return rmsValue;
    }
    std::int64_t n = length;
    if (std::int64_t(offset) + length > size) n = size - offset;
    float sum = 0.0f;
    for (std::int64_t i = 0; i < n; ++i) {
        const float x = buffer[std::size_t(offset + i)];
        sum += x * x;
    }
    // An empty window has no mean: NaN, as 0/0 gives, without dividing by zero.
    rmsValue = n > 0 ? std::sqrt(sum / float(n)) : std::numeric_limits<float>::quiet_NaN();
    return rmsValue;
}

float AudioLevels::ComputeDB(std::span<const float> buffer, std::int32_t offset,
                             std::int32_t length) {
    return 20.0f * std::log10(ComputeRMS(buffer, offset, length) / refValue);
}

void AudioLevels::SetSpectrumSensitivity(float val) {
    SpectrumFilter* filter = spectrumFilter.get();
    if (!filter) {
        log::error("AudioLevels: the scene has no SpectrumFilter to set the sensitivity of",
                   &object());
        return;
    }
    filter->scale = val;
}

void AudioLevels::GotoSettings() {
    platform::openAppSettingsPage();
}

std::string AudioLevels::readingText(std::optional<float> figure, bool calibrated) {
    const std::string number =
        figure && std::isfinite(*figure) ? formatFixed(*figure, 1) : std::string("--.-");
    return (calibrated ? "dB SPL " : "dB ") + number;
}

}  // namespace stagehand
