// Knob start-up, turning, reset, status box and destinations.
#include "app/mixer/knob_handler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/gestures/gesture_facility.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_placement.h"

namespace stagehand {
namespace {

// How far below the pointer the rotation's centre lies, in world units: sideways drags over the
// knob then move along a wide circle and read as rotation.
constexpr float kCentreDistance = 1000;
// How far a knob turns for a finger's sideways travel: the whole 320 degrees over about 48 mm.
constexpr float kKnobDegreesPerMillimetre = 6.67f;
// Where the hidden status box is parked.
constexpr Vec3 kParkedStatusBox{-10000, 0, 0};

Vec3 zRotation(float z) {
    return {0, 0, z};
}

}  // namespace

void KnobHandler::onStart() {
    rotationRecognizer = std::make_shared<RotationRecognizer>();
    longPressRecognizer = std::make_shared<LongPressRecognizer>();

    parentTransform = &object();
    lastX = object().worldPosition().x;

    if (channelNumber != 0) {
        const std::string fader = "CH" + std::to_string(channelNumber) + "Fader";
        const SceneObject* o = world().findObject(fader);
        volumeHandler = o ? o->find<VolumeHandler>() : nullptr;
        if (!volumeHandler)
            log::error("KnobHandler: no object \"" + fader +
                           "\" with a VolumeHandler for channel " + std::to_string(channelNumber),
                       &object());
    }

    _destination = knobDestinationOf(mixerParameter);
    initialValue = parameter.angleOf(parameter.defaultParameterValue, minDegrees, maxDegrees);

    const SceneObject* text = world().findByTag(kStatusTextTag);
    statusText = text ? text->find<Label>() : nullptr;
    const SceneObject* box = world().findByTag(kStatusContainerTag);
    statusContainer = box ? box->find<UiImage>() : nullptr;
    if (!statusText || !statusContainer)
        log::error(std::string("KnobHandler: no ") +
                       (statusText ? "" : "label tagged \"statusText\"") +
                       (!statusText && !statusContainer ? " and no " : "") +
                       (statusContainer ? "" : "image tagged \"statusContainer\"") +
                       "; the knob's value is not shown",
                   &object());

    UiImage* pointer = indicator.get();
    if (!pointer) {
        log::error("KnobHandler: no pointer image (indicator); the knob stays idle", &object());
        return;
    }
    const Vec3 pointerPosition = pointer->object().worldPosition();

    // A sideways millimetre of finger turns the finger about the far centre by this much; the
    // knob turns by kKnobDegreesPerMillimetre for it, on any screen density.
    if (const Platform* platform = Platform::of(world())) {
        const float fingerDegreesPerMillimetre =
            platform->pixelsPerCentimetre() / 10 * (180 / kPi) / kCentreDistance;
        sensitivity = kKnobDegreesPerMillimetre / fingerDegreesPerMillimetre;
    }

    degrees = initialValue;
    setParameter(initialValue);
    turnPointerTo(360 - initialValue);
    if (Label* t = statusText.get()) t->text = "";

    registerRecognizers(getKnobHotspot(*pointer), rotationCentre(pointerPosition));
}

Vec2 KnobHandler::rotationCentre(Vec3 pointer) const {
    const Vec3 below{pointer.x, pointer.y - kCentreDistance, 0};
    const Camera* camera = Camera::main(world());
    if (!camera) {
        log::error(
            "KnobHandler: no main camera; turning around the point below the knob as if "
            "world units were screen pixels",
            &object());
        return {below.x, below.y};
    }
    const Vec2 screen = UiSystem::screenSize(world());
    const Vec3 s = camera->worldToScreenPoint(
        below, PixelSize{static_cast<int>(screen.x), static_cast<int>(screen.y)});
    return {s.x, s.y};
}

void KnobHandler::registerRecognizers(const Rect& boundary, Vec2 centre) {
    rotationRecognizer->setCenter(centre);
    rotationRecognizer->setBoundary(boundary);
    // Gestures are reported at the start of the frame, before this knob's per-frame step: each
    // handler takes the two-finger rule from the touches of this frame.
    rotationRecognizer->addHandler([ref = Ref<KnobHandler>(this)](GestureRecognizer& r) {
        if (KnobHandler* knob = ref.get()) {
            knob->refreshEnabled();
            knob->rotate(static_cast<RotationRecognizer&>(r).stepDegrees());
        }
    });
    longPressRecognizer->setBoundary(boundary);
    longPressRecognizer->addHandler([ref = Ref<KnobHandler>(this)](GestureRecognizer&) {
        if (KnobHandler* knob = ref.get()) {
            knob->refreshEnabled();
            knob->resetToDefault();
        }
    });
    GestureFacility& gestures = GestureFacility::obtain(world());
    gestures.add(rotationRecognizer, this);
    gestures.add(longPressRecognizer, this);
}

Rect KnobHandler::getKnobHotspot(const UiImage& img) {
    const SceneObject& o = img.object();
    const UiRect* rect = o.find<UiRect>();
    const Vec3 scale = o.worldScale();
    width = scale.x * (rect ? rect->width() : 0);
    height = scale.y * (rect ? rect->height() : 0);
    const Vec3 p = o.worldPosition();
    return {p.x - width / 2, p.y - height / 2, width, height};
}

void KnobHandler::turnPointerTo(float z) {
    if (UiImage* pointer = indicator.get()) pointer->object().setLocalEulerAngles(zRotation(z));
}

void KnobHandler::rotate(float stepDegrees) {
    if (!knobEnabled) return;
    if (longPressRecognizer) longPressRecognizer->reset();
    UiImage* pointer = indicator.get();
    if (!pointer) return;
    SceneObject& p = pointer->object();

    // The finger's turn accumulates unquantised (clockwise on screen: the rotation about the
    // normal decreases); the pointer shows it to the nearest step, so the knob follows the finger
    // alike in both directions and at any frame rate. A pointer turned by anything else (a reset,
    // the start) is where the accumulation picks up.
    const float shownZ = p.localEulerAngles().z;
    if (std::abs(shownZ - _shownZ) > 1e-3f) _turnedZ = shownZ;
    _turnedZ = std::clamp(_turnedZ - stepDegrees * sensitivity, 360 - maxDegrees, 360 - minDegrees);
    degreesZ = _turnedZ;
    // A quantisation step of 0 would make every angle "not a number": the knob then turns freely.
    // The two ends count as steps too, so they are reached when they are off the grid.
    if (parameter.knobQuantize != 0) {
        const float q = static_cast<float>(parameter.knobQuantize);
        degreesZ = std::round(_turnedZ / q) * q;
        for (float end : {360 - maxDegrees, 360 - minDegrees})
            if (std::abs(_turnedZ - end) < std::abs(_turnedZ - degreesZ)) degreesZ = end;
    }

    const float k = 360 - degreesZ;
    if (k <= minDegrees || k > maxDegrees)
        degreesZ = k > maxDegrees ? 360 - maxDegrees : 360 - minDegrees;

    turnPointerTo(degreesZ);
    _shownZ = degreesZ;
    degrees = 360 - degreesZ;
    setParameter(invertValue ? 360 - degrees : degrees);
}

void KnobHandler::resetToDefault() {
    if (!knobEnabled) return;
    turnPointerTo(360 - initialValue);
    setParameter(initialValue);
}

void KnobHandler::setParameter(float knobDegrees) {
    const float val = parameter.valueAt(knobDegrees, minDegrees, maxDegrees);
    if (showParameters) {
        UiImage* box = statusContainer.get();
        UiImage* pointer = indicator.get();
        if (box && pointer) {
            const UiRect* boxRect = box->object().find<UiRect>();
            const float h = (boxRect ? boxRect->height() : 0) * box->object().worldScale().x;
            const Vec3 p = pointer->object().worldPosition();
            float x = p.x - 1.5f * h;
            if (x < 0 || x > UiSystem::screenSize(world()).x) x = p.x + 1.5f * h;
            placeAtWorldPosition(box->object(), {x, p.y, p.z});
        }
        float shown = parameter.shownAt(knobDegrees, minDegrees, maxDegrees);
        // A trim shows what it changes in what is heard, which depends on the fader.
        if (const VolumeHandler* v = volumeHandler.get();
            v && _destination == KnobDestination::Trim)
            shown = v->heardTrimChange(val);
        if (Label* t = statusText.get()) t->text = parameter.statusText(shown);
    } else {
        disableStatusContainer();
    }
    send(val);
}

void KnobHandler::send(float val) {
    const char* missing = nullptr;
    switch (_destination) {
        case KnobDestination::Pan:
            if (SoundSource* s = audioSource.get()) {
                s->setPan(val);
            } else {
                missing = "no sound source to pan";
            }
            break;
        case KnobDestination::Trim:
            if (VolumeHandler* v = volumeHandler.get()) {
                v->setTrim(val);
            } else {
                missing = "no VolumeHandler of its channel to trim";
            }
            break;
        case KnobDestination::MixerParameter:
            if (audioMixer.linked()) {
                audioMixer.setParameter(mixerParameter, val);
                setMakeUpGain(mixerParameter, val);
            } else {
                missing = "no audio mixer to set";
            }
            break;
    }
    if (missing && !_reportedMissingDestination) {
        log::error(
            "KnobHandler \"" + mixerParameter + "\": " + missing + "; turning it changes nothing",
            &object());
        _reportedMissingDestination = true;
    }
}

void KnobHandler::setMakeUpGain(const std::string& threshold, float val) {
    for (const char* channel : {"1", "2", "3"}) {
        const std::string prefix = std::string("CH") + channel;
        if (threshold == prefix + "CompThresh")
            audioMixer.setParameter(prefix + "CompGain", std::abs(val) * 0.5f);
    }
}

void KnobHandler::disableStatusContainer() {
    if (Label* t = statusText.get()) t->text = "";
    if (UiImage* box = statusContainer.get()) {
        box->setEnabled(false);
        placeAtWorldPosition(box->object(), kParkedStatusBox);
    }
}

void KnobHandler::onFrame() {
    const SceneObject* self = parentTransform.get();
    const float x = self ? self->worldPosition().x : lastX;
    if (std::abs(x - lastX) > std::numeric_limits<float>::denorm_min()) {
        if (UiImage* pointer = indicator.get();
            pointer && rotationRecognizer && longPressRecognizer) {
            const Rect hotspot = getKnobHotspot(*pointer);
            rotationRecognizer->setBoundary(hotspot);
            longPressRecognizer->setBoundary(hotspot);
        }
    }

    const Input* input = Input::of(world());
    const int touches = input ? input->touchCount() : 0;
    const bool mouseHeld = input && input->primaryButtonHeld();
    const Label* text = statusText.get();
    if ((touches == 1 || mouseHeld) && text && !text->text.empty()) {
        if (UiImage* box = statusContainer.get()) box->setEnabled(true);
    } else if (statusContainer) {
        disableStatusContainer();
    }

    refreshEnabled();
    if (!knobEnabled) disableStatusContainer();

    lastX = x;
}

void KnobHandler::refreshEnabled() {
    const Input* input = Input::of(world());
    knobEnabled = !(input && input->touchCount() == 2);
}

}  // namespace stagehand
