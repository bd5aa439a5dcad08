// A rotary knob of the mixer screen. One-finger sideways drags over the knob turn it (as a
// rotation around a point far below it), in quantised steps between 20 and 340 knob degrees; a
// long press puts it back to its default. Its angle maps linearly onto a parameter range and goes
// to one of three places by `mixerParameter`: the stereo pan of a channel's sound source ("pan"),
// the channel's trim ("trim"), or the audio mixer's exposed parameter of that name (compressor
// thresholds also set their make-up gain). While a finger is down the value shows in the status
// box that all knobs share. A turn's touch belongs to the knob's rotation recogniser once it
// turns, so the scroll view around the knobs does not get that drag (the pointer router decides).
//
// Main thread only: start, per-frame and gesture callbacks. The knob owns its two recognisers
// (the gesture facility shares them and drops them with the knob); everything else it links to
// belongs to the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/mixer/knob_parameter.h"
#include "app/mixer/mixer_link.h"
#include "app/mixer/volume_handler.h"
#include "engine/audio/sound_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/input/gestures/long_press_recognizer.h"
#include "engine/input/gestures/rotation_recognizer.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_image.h"

namespace stagehand {

class KnobHandler : public Component {
    STAGEHAND_COMPONENT(KnobHandler)
  public:
    static constexpr const char* kStatusTextTag = "statusText";
    static constexpr const char* kStatusContainerTag = "statusContainer";

    // ---- Set per knob in the scene ----
    Ref<UiImage> indicator;  // the pointer image; its rectangle is the touch area
    MixerLink audioMixer;
    Ref<SoundSource> audioSource;    // for a "pan" knob
    std::int32_t channelNumber = 0;  // 1..3; 0: no channel
    std::string mixerParameter;      // "pan", "trim" or an exposed mixer parameter
    KnobParameter parameter;         // range, default, step and display format
    bool showParameters = true;
    bool invertValue = false;

    // ---- State ----
    // Knob degrees per degree of finger rotation around the far centre; set at start from the
    // screen's density so the knob turns by the same angle for the same finger travel.
    float sensitivity = 0.5f;
    float width = 0;
    float height = 0;
    float initialValue = 0;  // the knob angle of the default
    float minDegrees = 20;
    float maxDegrees = 340;
    float degrees = 0;   // knob degrees (360 - degreesZ)
    float degreesZ = 0;  // the pointer's rotation about the screen's normal, counter-clockwise
    Ref<VolumeHandler> volumeHandler;
    Ref<Label> statusText;
    Ref<UiImage> statusContainer;
    Ref<SceneObject> parentTransform;  // the knob's own object
    float lastX = 0;
    bool knobEnabled = true;
    std::shared_ptr<RotationRecognizer> rotationRecognizer;
    std::shared_ptr<LongPressRecognizer> longPressRecognizer;

    void onStart() override;
    void onFrame() override;

    // Maps a knob angle onto the parameter range, shows it in the status box and sends it.
    void setParameter(float knobDegrees);
    // The rotation handler: one recognised step of `stepDegrees` clockwise.
    void rotate(float stepDegrees);
    // The long-press handler: back to the default.
    void resetToDefault();

  private:
    Rect getKnobHotspot(const UiImage& img);
    void disableStatusContainer();
    void setMakeUpGain(const std::string& threshold, float val);
    void send(float val);
    void registerRecognizers(const Rect& boundary, Vec2 centre);
    Vec2 rotationCentre(Vec3 pointer) const;
    void turnPointerTo(float z);
    // knobEnabled for the touches of this frame: off while two fingers are down.
    void refreshEnabled();

    KnobDestination _destination = KnobDestination::MixerParameter;  // of mixerParameter, at start
    bool _reportedMissingDestination = false;
    float _turnedZ = 0;  // the finger's accumulated turn, as a pointer rotation, unquantised
    float _shownZ = -1;  // the rotation this knob last gave its pointer
};

}  // namespace stagehand
