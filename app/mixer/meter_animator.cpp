// Meter masks, peak lines and clip lamps from the listener's output.
#include "app/mixer/meter_animator.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "app/mixer/math_utils.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"

namespace stagehand {
namespace {

float peakOf(std::span<const float> block) {
    float peak = 0;
    for (float s : block) peak = std::max(peak, std::abs(s));
    return peak;
}

float decibelsOf(float magnitude) {
    return magnitude > 0 ? 20.0f * std::log10(magnitude) : MeterAnimator::kFloorDb;
}

}  // namespace

float MeterAnimator::fractionFor(float dbfs) {
    const float f = MathUtils::linearConversion(dbfs, kFloorDb, 0, 0, 1);
    return std::isnan(f) ? 0.0f : f;
}

void MeterAnimator::follow(Channel& channel, float peak, float seconds) {
    const float level = std::max(decibelsOf(peak), kFloorDb);
    const float fall = kReleaseDbPerSecond * seconds;
    channel.shownDb = std::max(level, std::max(channel.shownDb - fall, kFloorDb));
    if (level >= channel.heldDb) {
        channel.heldDb = level;
        channel.holdLeft = kHoldSeconds;
    } else if ((channel.holdLeft -= seconds) <= 0) {
        channel.holdLeft = 0;
        channel.heldDb = std::max(channel.shownDb, channel.heldDb - fall);
    }
    if (peak >= 1.0f) channel.clipped = true;
}

void MeterAnimator::onStart() {
    samplesLeft.assign(kMaxBlock, 0.0f);
    samplesRight.assign(kMaxBlock, 0.0f);
    sv = {1, 1, 1};
    show(left, meterMaskLeft.get(), peakHoldLeft.get(), clipLeft.get());
    show(right, meterMaskRight.get(), peakHoldRight.get(), clipRight.get());
}

void MeterAnimator::onFrame() {
    AudioSystem* audio = world().service<AudioSystem>();
    if (!audio) {
        if (!_reportedNoAudio)
            log::error("MeterAnimator: no audio system, so the meters stay still", &object());
        _reportedNoAudio = true;
        return;
    }
    const float seconds = world().clock().frameSeconds;
    const double covered = std::ceil(double(audio->listener().sampleRate()) * double(seconds));
    const std::size_t n =
        std::clamp<std::size_t>(static_cast<std::size_t>(covered), 1, samplesLeft.size());
    const std::span<float> blockLeft(samplesLeft.data(), n), blockRight(samplesRight.data(), n);
    audio->listener().outputSamples(blockLeft, 0);
    audio->listener().outputSamples(blockRight, 1);
    absInputL = peakOf(blockLeft);
    absInputR = peakOf(blockRight);
    follow(left, absInputL, seconds);
    follow(right, absInputR, seconds);
    show(left, meterMaskLeft.get(), peakHoldLeft.get(), clipLeft.get());
    show(right, meterMaskRight.get(), peakHoldRight.get(), clipRight.get());
}

void MeterAnimator::resetClip() {
    left.clipped = right.clipped = false;
    if (UiImage* lamp = clipLeft.get()) lamp->color = clipUnlit;
    if (UiImage* lamp = clipRight.get()) lamp->color = clipUnlit;
}

void MeterAnimator::show(const Channel& channel, UiImage* mask, UiImage* holdLine, UiImage* lamp) {
    db = channel.shownDb;
    sv.y = 1.0f - fractionFor(channel.shownDb);
    if (mask) mask->object().setLocalScale(sv);
    if (holdLine) {
        holdLine->object().setActive(channel.heldDb > kFloorDb);
        if (UiRect* r = holdLine->object().find<UiRect>())
            r->anchorMin.y = r->anchorMax.y = fractionFor(channel.heldDb);
    }
    if (lamp) lamp->color = channel.clipped ? clipLit : clipUnlit;
}

}  // namespace stagehand
