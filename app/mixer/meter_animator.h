// The output meters of the mixer screen, as a console's: each frame, the peak of the whole block
// of the app's output that the frame covers sets the vertical scale of a mask over the left and
// right meter graphics (1 covers the meter, smaller scales uncover it), falling back at a fixed
// release so that a steady signal stands still. A line holds each channel's recent peak, and a
// clip lamp lights on any sample at or above full scale until the user taps it. The bars read
// -60 .. 0 dBFS, so full scale lights the whole bar. Main thread only; the images belong to the
// scene.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui_image.h"

namespace stagehand {

class MeterAnimator : public Component {
    STAGEHAND_COMPONENT(MeterAnimator)
  public:
    static constexpr float kFloorDb = -60;               // the bottom of the bars
    static constexpr float kReleaseDbPerSecond = 13.3f;  // 20 dB in about 1.5 s
    static constexpr float kHoldSeconds = 1.5f;          // how long the peak line stays
    static constexpr std::size_t kMaxBlock = 8192;       // samples read per frame at the most

    Ref<UiImage> meterMaskLeft, meterMaskRight;
    Ref<UiImage> peakHoldLeft, peakHoldRight;  // lines placed at the held peak; optional
    Ref<UiImage> clipLeft, clipRight;          // clip lamps; optional
    Color clipLit{0.92f, 0.25f, 0.20f, 1};
    Color clipUnlit{0.18f, 0.08f, 0.08f, 1};

    float db = kFloorDb;                 // the last level shown (left, then right, each frame)
    Vec3 sv{1, 1, 1};                    // the scale given to a mask
    float absInputL = 0, absInputR = 0;  // the peak magnitude of the last block
    std::vector<float> samplesLeft, samplesRight;  // the frame's block of each channel

    struct Channel {
        float shownDb = kFloorDb;
        float heldDb = kFloorDb;
        float holdLeft = 0;  // seconds before the held peak starts to fall
        bool clipped = false;
    };
    Channel left, right;

    void onStart() override;
    void onFrame() override;
    // Puts both clip lamps out (the lamps' tap).
    void resetClip();

    // The fraction of a bar lit by a level in dBFS (0 at the floor and below, 1 at full scale).
    static float fractionFor(float dbfs);
    // A channel's state after a block with this peak magnitude, `seconds` after the last one.
    static void follow(Channel& channel, float peak, float seconds);

  private:
    void show(const Channel& channel, UiImage* mask, UiImage* holdLine, UiImage* lamp);
    bool _reportedNoAudio = false;
};

}  // namespace stagehand
