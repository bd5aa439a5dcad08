// The microphone level meter; see audio_levels.h.
#include "app/meter/audio_levels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/navigation/message.h"
#include "app/spectrum/input_device.h"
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
    startCapture();
    samples.assign(std::size_t(std::max<std::int32_t>(qSamples, 0)), 0.0f);

    // The weighting runs at the rate of what it filters: the source's output, at the device's
    // rate.
    const AudioSystem* audio = world().service<AudioSystem>();
    const int rate = audio ? audio->outputSampleRate() : kCaptureRate;
    if (!aWeight.init(rate)) {
        log::warning("AudioLevels: no A-weighting for " + std::to_string(rate) +
                         " Hz; weighting as for " + std::to_string(kCaptureRate) + " Hz",
                     &object());
        aWeight.init(kCaptureRate);
    }

    spectrumFilter = world().findComponent<SpectrumFilter>();
    SetSpectrumSensitivity(kStartSensitivity);
}

void AudioLevels::startCapture() {
    AudioSystem* audio = world().service<AudioSystem>();
    if (!audio) {
        log::warning("AudioLevels: no audio system, so nothing is measured", &object());
        return;
    }
    Microphone& mic = audio->microphone();
    mic.end("");
    auto clip = mic.start("", true, kClipSeconds, kCaptureRate);
    SoundSource* source = audioSource.get();
    if (!source) {
        log::warning("AudioLevels: no sound source to play the microphone", &object());
        return;
    }
    if (!clip) return;  // the microphone has logged why; the check will show the hint
    source->setClip(std::move(clip));
    source->setLoop(true);
    source->setOutputGroup(kMeterGroup);
    // Fully left: a mono clip then reaches channel 0, the one measured, at unity gain.
    source->setPan(-1.0f);
    if (micReady) {
        const std::vector<std::string> devices = mic.devices();
        if (!devices.empty()) waitForCapture(*audio, devices.front(), kCaptureWaitSeconds);
    }
    source->play();
}

void AudioLevels::onFrame() {
    step(world().clock().frameSeconds);
}

void AudioLevels::step(float seconds) {
    counter += seconds;
    if (counter > kRefreshSeconds) {
        CalcLevels();
        if (TextLabel* t = dbText.get()) t->text = readingText(splValue);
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
    const SoundSource* source = audioSource.get();
    if (!source || !source->outputSamples(samples, 0))
        std::fill(samples.begin(), samples.end(), 0.0f);
    heard_ = std::any_of(samples.begin(), samples.end(), [](float x) { return x != 0.0f; });
    aWeight.process(samples);
    splValue = ComputeDB(samples, 0, std::int32_t(samples.size()));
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
    // An empty window has no mean: NaN, without dividing by zero.
    rmsValue = n > 0 ? std::sqrt(sum / float(n)) : std::numeric_limits<float>::quiet_NaN();
    return rmsValue;
}

float AudioLevels::ComputeDB(std::span<const float> buffer, std::int32_t offset,
                             std::int32_t length) {
    return 10.0f * std::log10(ComputeRMS(buffer, offset, length) / refValue);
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

std::string AudioLevels::readingText(float spl) {
    return "dB SPL " + formatFixed(spl, 1);
}

}  // namespace stagehand
